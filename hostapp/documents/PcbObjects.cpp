#include "hostapp/documents/PcbObjects.h"

#include <limits>
#include <utility>

#include "common/Text.h"

namespace qh {

namespace {

bool InSet(host::PcbObjectSet kinds, int kind) { return (kinds & host::MkPcbSet(kind)) != 0; }

template <class T>
std::vector<host::Ref<T>> CopyAll(const std::vector<host::Ref<T>>& children, const void* owner) {
  std::vector<host::Ref<T>> out;
  out.reserve(children.size());
  for (const auto& child : children) {
    out.push_back(child->Copy());
    out.back()->SetOwner(owner);
  }
  return out;
}

template <class T>
std::vector<host::Ref<T>> ReadAll(const TJsonReader& in, const char* key, const void* owner,
                                  host::Ref<T> (*read)(const TJsonReader&)) {
  std::vector<host::Ref<T>> out;
  const std::size_t count = in.ArraySize(key);
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(read(in.Element(key, i)));
    out.back()->SetOwner(owner);
  }
  return out;
}

template <class T>
void WriteAll(TJsonWriter& out, const char* key, const std::vector<host::Ref<T>>& children) {
  out.Key(key);
  out.BeginArray();
  for (const auto& child : children) child->Write(out);
  out.EndArray();
}

host::TCoord Coord(const TJsonReader& in, const char* key) {
  const long long value = in.Integer(key, 0);
  if (value < std::numeric_limits<host::TCoord>::min() || value > std::numeric_limits<host::TCoord>::max())
    in.Fail("\"" + std::string(key) + "\" is out of range");
  return static_cast<host::TCoord>(value);
}

int PrimitiveKind(std::string_view kind) {
  if (quor::SameText(kind, "line")) return host::eTrackObject;
  if (quor::SameText(kind, "arc")) return host::eArcObject;
  if (quor::SameText(kind, "text")) return host::eTextObject;
  return 0;
}

}  // namespace

// ---- Iterator ----

TPcbIterator::TPcbIterator(host::Ref<host::IInterface> keepAlive, TPcbChildSource& source)
    : keepAlive_(std::move(keepAlive)), walk_(source) {}

host::HResult TPcbIterator::AddFilter_ObjectSet(host::PcbObjectSet kinds) {
  walk_.SetKinds(kinds);
  return host::S_Ok;
}

host::HResult TPcbIterator::FirstPCBObject(host::Ref<host::IPCB_Primitive>& object) {
  walk_.First(object);
  return host::S_Ok;
}

host::HResult TPcbIterator::NextPCBObject(host::Ref<host::IPCB_Primitive>& object) {
  walk_.Next(object);
  return host::S_Ok;
}

// ---- Pads and primitives ----

void TPcbRecord::Read(const TJsonReader& in) {
  std::array<const char*, cMaxFields> keys;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const TPcbField& field = fields_[i];
    keys[i] = field.Key;
    if (field.Text) {
      texts_ += in.Text(field.Key, field.Text);
      values_[i] = static_cast<long long>(texts_.size());
    } else {
      values_[i] = in.Integer(field.Key, field.Number);
    }
  }
  extra_ = in.UnknownKeys({keys.data(), fields_.size()});
}

std::string_view TPcbRecord::Text(std::size_t field) const {
  std::size_t begin = 0;
  for (std::size_t i = field; i-- > 0;)
    if (fields_[i].Text) {
      begin = static_cast<std::size_t>(values_[i]);
      break;
    }
  return std::string_view(texts_).substr(begin, static_cast<std::size_t>(values_[field]) - begin);
}

void TPcbRecord::Write(TJsonWriter& out) const {
  out.BeginObject();
  std::size_t begin = 0;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    out.PlainKey(fields_[i].Key);
    if (!fields_[i].Text) {
      out.Integer(values_[i]);
      continue;
    }
    const auto end = static_cast<std::size_t>(values_[i]);
    out.String(std::string_view(texts_).substr(begin, end - begin));
    begin = end;
  }
  out.Members(extra_);
  out.EndObject();
}

host::Ref<TPcbPrimitive> TPcbPrimitive::PadFromJson(const TJsonReader& in) {
  static constexpr TPcbField fields[] = {{"designator", ""},  {"x", nullptr},       {"y", nullptr},
                                         {"sizeX", nullptr},  {"sizeY", nullptr},   {"shape", "rect"},
                                         {"layer", "top"},    {"hole", nullptr}};
  return host::MakeRef<TPcbPrimitive>(host::ePadObject, std::make_shared<const TPcbRecord>(in, fields));
}

host::Ref<TPcbPrimitive> TPcbPrimitive::FromJson(const TJsonReader& in) {
  static constexpr TPcbField fields[] = {{"kind", "line"}, {"layer", "overlay"}};
  auto record = std::make_shared<const TPcbRecord>(in, fields);
  const int kind = PrimitiveKind(record->Text(0));
  return host::MakeRef<TPcbPrimitive>(kind, std::move(record));
}

host::HResult TPcbPrimitive::GetObjectId(int& kind) {
  kind = kind_;
  return host::S_Ok;
}

// ---- 3D body ----

host::Ref<TPcbComponentBody> TPcbComponentBody::FromJson(const TJsonReader& in) {
  auto body = host::MakeRef<TPcbComponentBody>();
  body->identifier_ = in.Text("identifier");
  body->height_ = Coord(in, "height");
  body->standoff_ = Coord(in, "standoff");
  body->extra_ = in.UnknownKeys({"identifier", "height", "standoff"});
  return body;
}

void TPcbComponentBody::Write(TJsonWriter& out) const {
  out.BeginObject();
  out.Field("identifier", identifier_);
  out.Field("height", height_);
  out.Field("standoff", standoff_);
  out.Members(extra_);
  out.EndObject();
}

host::Ref<TPcbComponentBody> TPcbComponentBody::FromValues(const TPcbBodyValues& values) {
  auto body = host::MakeRef<TPcbComponentBody>();
  body->identifier_ = values.Identifier;
  body->height_ = values.Height;
  body->standoff_ = values.Standoff;
  body->extra_ = values.Extra;
  return body;
}

host::HResult TPcbComponentBody::GetObjectId(int& kind) {
  kind = host::eComponentBodyObject;
  return host::S_Ok;
}

host::HResult TPcbComponentBody::GetIdentifier(std::string& identifier) {
  identifier = identifier_;
  return host::S_Ok;
}

host::HResult TPcbComponentBody::GetOverallHeight(host::TCoord& height) {
  height = height_;
  return host::S_Ok;
}

host::HResult TPcbComponentBody::SetOverallHeight(host::TCoord height) {
  height_ = height;
  return host::S_Ok;
}

host::HResult TPcbComponentBody::GetStandoffHeight(host::TCoord& height) {
  height = standoff_;
  return host::S_Ok;
}

// ---- Footprint ----

TPcbLibComponent::TPcbLibComponent(std::string name) : name_(std::move(name)) {}

host::Ref<TPcbLibComponent> TPcbLibComponent::FromJson(const TJsonReader& in) {
  auto fp = host::MakeRef<TPcbLibComponent>(in.Text("name"));
  fp->description_ = in.Text("description");
  fp->height_ = Coord(in, "height");
  fp->pads_ = ReadAll<TPcbPrimitive>(in, "pads", fp.Get(), &TPcbPrimitive::PadFromJson);
  fp->bodies_ = ReadAll<TPcbComponentBody>(in, "bodies", fp.Get(), &TPcbComponentBody::FromJson);
  fp->primitives_ = ReadAll<TPcbPrimitive>(in, "primitives", fp.Get(), &TPcbPrimitive::FromJson);
  fp->extra_ = in.UnknownKeys({"name", "description", "height", "pads", "bodies", "primitives"});
  return fp;
}

void TPcbLibComponent::Write(TJsonWriter& out) const {
  out.BeginObject();
  out.Field("name", name_);
  out.Field("description", description_);
  out.Field("height", height_);
  WriteAll(out, "pads", pads_);
  WriteAll(out, "bodies", bodies_);
  WriteAll(out, "primitives", primitives_);
  out.Members(extra_);
  out.EndObject();
}

host::Ref<TPcbLibComponent> TPcbLibComponent::Copy() const {
  auto fp = host::MakeRef<TPcbLibComponent>(name_);
  fp->description_ = description_;
  fp->height_ = height_;
  fp->pads_ = CopyAll(pads_, fp.Get());
  fp->bodies_ = CopyAll(bodies_, fp.Get());
  fp->primitives_ = CopyAll(primitives_, fp.Get());
  fp->extra_ = extra_;
  return fp;
}

host::HResult TPcbLibComponent::GetObjectId(int& kind) {
  kind = host::eComponentObject;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::GetName(std::string& name) {
  name = name_;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::SetName(const std::string& name) {
  std::string old = std::exchange(name_, name);
  if (listener_) listener_->Renamed(*this, old);
  return host::S_Ok;
}

void TPcbLibComponent::Join(TPcbNameListener* listener, std::uint64_t stamp) {
  listener_ = listener;
  stamp_ = stamp;
}

host::HResult TPcbLibComponent::GetDescription(std::string& description) {
  description = description_;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::SetDescription(const std::string& description) {
  description_ = description;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::GetHeight(host::TCoord& height) {
  height = height_;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::SetHeight(host::TCoord height) {
  height_ = height;
  return host::S_Ok;
}

host::HResult TPcbLibComponent::GroupIterator_Create(host::Ref<host::IPCB_Iterator>& iterator) {
  iterator = host::MakeRef<TPcbIterator>(host::Ref<host::IInterface>(static_cast<host::IPCB_LibComponent*>(this)),
                                         *this);
  return host::S_Ok;
}

host::HResult TPcbLibComponent::GroupIterator_Destroy(host::IPCB_Iterator* iterator) {
  auto* own = dynamic_cast<TPcbIterator*>(iterator);
  return own && own->Container() == Identity() ? host::S_Ok : host::E_Fail;
}

TPcbEntries TPcbLibComponent::Entries(host::PcbObjectSet kinds) {
  TPcbEntries out;
  if (InSet(kinds, host::ePadObject)) AppendEntries(out, pads_);
  if (InSet(kinds, host::eComponentBodyObject)) AppendEntries(out, bodies_);
  for (const auto& p : primitives_) {
    int kind = 0;
    p->GetObjectId(kind);
    if (InSet(kinds, kind)) out.push_back({host::Ref<host::IPCB_Primitive>(p.Get()), p.Get()});
  }
  return out;
}

// ---- Footprints as values ----

void TPcbFootprintValues::Add(const TPcbLibComponent& footprint) {
  for (const auto& pad : footprint.pads_) pads_.push_back(pad->Values());
  for (const auto& body : footprint.bodies_) bodies_.push_back(body->Values());
  for (const auto& primitive : footprint.primitives_) primitives_.push_back(primitive->Values());
  heads_.push_back({footprint.name_, footprint.description_, footprint.height_, footprint.extra_, pads_.size(),
                    bodies_.size(), primitives_.size()});
}

host::Ref<TPcbLibComponent> TPcbFootprintValues::Make(std::size_t index) const {
  const THead& head = heads_[index];
  const THead* before = index > 0 ? &heads_[index - 1] : nullptr;
  auto fp = host::MakeRef<TPcbLibComponent>(head.Name);
  fp->description_ = head.Description;
  fp->height_ = head.Height;
  fp->extra_ = head.Extra;
  const auto primitives = [&](const std::vector<TPcbPrimitiveValues>& all, std::size_t begin, std::size_t end) {
    std::vector<host::Ref<TPcbPrimitive>> out;
    out.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
      out.push_back(host::MakeRef<TPcbPrimitive>(all[i].Kind, all[i].Record));
      out.back()->SetOwner(fp.Get());
    }
    return out;
  };
  fp->pads_ = primitives(pads_, before ? before->PadsEnd : 0, head.PadsEnd);
  fp->primitives_ = primitives(primitives_, before ? before->PrimitivesEnd : 0, head.PrimitivesEnd);
  for (std::size_t i = before ? before->BodiesEnd : 0; i < head.BodiesEnd; ++i) {
    fp->bodies_.push_back(TPcbComponentBody::FromValues(bodies_[i]));
    fp->bodies_.back()->SetOwner(fp.Get());
  }
  return fp;
}

}  // namespace qh
