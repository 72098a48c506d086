#include "hostapp/documents/SchObjects.h"

#include <algorithm>

#include "common/Text.h"

namespace qh {

namespace {

bool InSet(host::SchObjectSet kinds, int kind) { return (kinds & host::MkSchSet(kind)) != 0; }

// Adds a free-standing object of type T to children, owned by owner.
template <class T>
host::HResult Adopt(std::vector<host::Ref<T>>& children, host::ISch_GraphicalObject* object,
                    const void* owner) {
  auto* child = dynamic_cast<T*>(object);
  if (!child || child->Owner()) return host::E_Fail;
  child->SetOwner(owner);
  children.emplace_back(child);
  return host::S_Ok;
}

template <class T>
host::HResult Drop(std::vector<host::Ref<T>>& children, host::ISch_GraphicalObject* object) {
  const auto it = std::find_if(children.begin(), children.end(),
                               [&](const host::Ref<T>& c) { return c.Get() == dynamic_cast<T*>(object); });
  if (it == children.end()) return host::E_Fail;
  (*it)->SetOwner(nullptr);
  children.erase(it);
  return host::S_Ok;
}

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

int ValueType(const TJsonReader& in) {
  const long long type = in.Integer("valueType", 0);
  if (type < 0 || type > 3) in.Fail("\"valueType\" must be 0 to 3");
  return static_cast<int>(type);
}

host::HResult Store(std::string& field, const std::string& value) {
  field = value;
  return host::S_Ok;
}

host::HResult Load(const std::string& field, std::string& value) {
  value = field;
  return host::S_Ok;
}

// The indentation of the line being written.
std::size_t LineIndent(std::string_view text) {
  const std::size_t start = text.rfind('\n') + 1;  // 0 when there is no line break
  const std::size_t end = text.find_first_not_of(' ', start);
  return (end == std::string_view::npos ? text.size() : end) - start;
}

}  // namespace

// ---- Iterator ----

TSchIterator::TSchIterator(host::Ref<host::IInterface> keepAlive, TSchChildSource& source)
    : keepAlive_(std::move(keepAlive)), walk_(source) {}

host::HResult TSchIterator::SetState_IterationDepth(int) { return host::S_Ok; }

host::HResult TSchIterator::AddFilter_ObjectSet(host::SchObjectSet kinds) {
  walk_.SetKinds(kinds);
  return host::S_Ok;
}

host::HResult TSchIterator::FirstSchObject(host::Ref<host::ISch_GraphicalObject>& object) {
  walk_.First(object);
  return host::S_Ok;
}

host::HResult TSchIterator::NextSchObject(host::Ref<host::ISch_GraphicalObject>& object) {
  walk_.Next(object);
  return host::S_Ok;
}

// ---- Parameter ----

TSchParameter::TSchParameter(std::string text, bool hidden) : text_(std::move(text)), hidden_(hidden) {}

host::Ref<TSchParameter> TSchParameter::FromJson(const TJsonReader& in) {
  auto p = host::MakeRef<TSchParameter>();
  p->name_ = in.Text("name");
  p->text_ = in.Text("text");
  p->hidden_ = in.Boolean("hidden", true);
  p->valueType_ = ValueType(in);
  p->state_ = static_cast<int>(in.Integer("state", 0));
  p->extra_ = in.UnknownKeys({"name", "text", "hidden", "valueType", "state"});
  return p;
}

host::Ref<TSchParameter> TSchParameter::TextObjectFromJson(const TJsonReader& in, const std::string& text,
                                                           bool hidden) {
  auto p = host::MakeRef<TSchParameter>(in.Text("text", text), in.Boolean("hidden", hidden));
  p->extra_ = in.UnknownKeys({"text", "hidden"});
  return p;
}

void TSchParameter::Write(TJsonWriter& out) const {
  out.BeginObject();
  out.Field("name", name_);
  out.Field("text", text_);
  out.Field("hidden", hidden_);
  out.Field("valueType", valueType_);
  out.Field("state", state_);
  out.Members(extra_);
  out.EndObject();
}

void TSchParameter::WriteTextObject(TJsonWriter& out) const {
  out.BeginObject();
  out.Field("text", text_);
  out.Field("hidden", hidden_);
  out.Members(extra_);
  out.EndObject();
}

host::Ref<TSchParameter> TSchParameter::Copy() const {
  auto p = host::MakeRef<TSchParameter>(text_, hidden_);
  p->name_ = name_;
  p->valueType_ = valueType_;
  p->state_ = state_;
  p->extra_ = extra_;
  return p;
}

host::HResult TSchParameter::GetObjectId(int& kind) {
  kind = host::eParameter;
  return host::S_Ok;
}
host::HResult TSchParameter::GetName(std::string& name) { return Load(name_, name); }
host::HResult TSchParameter::SetName(const std::string& name) { return Store(name_, name); }
host::HResult TSchParameter::GetText(std::string& text) { return Load(text_, text); }
host::HResult TSchParameter::SetText(const std::string& text) { return Store(text_, text); }
host::HResult TSchParameter::GetIsHidden(bool& hidden) {
  hidden = hidden_;
  return host::S_Ok;
}
host::HResult TSchParameter::SetIsHidden(bool hidden) {
  hidden_ = hidden;
  return host::S_Ok;
}
host::HResult TSchParameter::GetParamType(int& type) {
  type = valueType_;
  return host::S_Ok;
}
host::HResult TSchParameter::SetParamType(int type) {
  if (type < 0 || type > 3) return host::E_Fail;
  valueType_ = type;
  return host::S_Ok;
}
host::HResult TSchParameter::GetState(int& state) {
  state = state_;
  return host::S_Ok;
}
host::HResult TSchParameter::SetState(int state) {
  state_ = state;
  return host::S_Ok;
}

// ---- Parameter holder ----

void TSchParameterHolder::ReadParameters(const TJsonReader& in) {
  const std::size_t count = in.ArraySize("parameters");
  parameters_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    parameters_.push_back(TSchParameter::FromJson(in.Element("parameters", i)));
    parameters_.back()->SetOwner(HolderIdentity());
  }
}

void TSchParameterHolder::WriteParameters(TJsonWriter& out) const {
  out.PlainKey("parameters");
  out.BeginArray();
  for (const auto& p : parameters_) p->Write(out);
  out.EndArray();
}

void TSchParameterHolder::CopyParametersFrom(const TSchParameterHolder& other) {
  parameters_ = CopyAll(other.parameters_, HolderIdentity());
}

void TSchParameterHolder::AppendParameterEntries(TSchEntries& out) const { AppendEntries(out, parameters_); }

host::HResult TSchParameterHolder::AddParameter(host::ISch_GraphicalObject* object) {
  return Adopt(parameters_, object, HolderIdentity());
}

host::HResult TSchParameterHolder::RemoveParameter(host::ISch_GraphicalObject* object) {
  return Drop(parameters_, object);
}

// ---- Pin ----

host::Ref<TSchPin> TSchPin::FromJson(const TJsonReader& in) {
  auto pin = host::MakeRef<TSchPin>();
  pin->designator_ = in.Text("designator");
  pin->name_ = in.Text("name");
  pin->description_ = in.Text("description");
  pin->place_ = TSchPinPlace{in.Integer("x", 0), in.Integer("y", 0), in.Integer("length", 30),
                             in.Integer("orientation", 0), in.Text("electrical", "passive")};
  pin->ReadParameters(in);
  pin->extra_ = in.UnknownKeys(
      {"designator", "name", "description", "x", "y", "length", "orientation", "electrical", "parameters"});
  return pin;
}

void TSchPin::Write(TJsonWriter& out) const {
  out.BeginObject();
  out.Field("designator", designator_);
  out.Field("name", name_);
  out.Field("description", description_);
  if (place_) {
    out.Field("x", place_->X);
    out.Field("y", place_->Y);
    out.Field("length", place_->Length);
    out.Field("orientation", place_->Orientation);
    out.Field("electrical", place_->Electrical);
  }
  WriteParameters(out);
  out.Members(extra_);
  out.EndObject();
}

host::Ref<TSchPin> TSchPin::Copy() const {
  auto pin = host::MakeRef<TSchPin>();
  pin->designator_ = designator_;
  pin->name_ = name_;
  pin->description_ = description_;
  pin->place_ = place_;
  pin->extra_ = extra_;
  pin->CopyParametersFrom(*this);
  return pin;
}

host::HResult TSchPin::GetObjectId(int& kind) {
  kind = host::ePin;
  return host::S_Ok;
}
host::HResult TSchPin::AddSchObject(host::ISch_GraphicalObject* object) { return AddParameter(object); }
host::HResult TSchPin::RemoveSchObject(host::ISch_GraphicalObject* object) { return RemoveParameter(object); }
host::HResult TSchPin::GetDesignator(std::string& designator) { return Load(designator_, designator); }
host::HResult TSchPin::GetName(std::string& name) { return Load(name_, name); }
host::HResult TSchPin::GetDescription(std::string& description) { return Load(description_, description); }
host::HResult TSchPin::SetDescription(const std::string& description) { return Store(description_, description); }

TSchEntries TSchPin::Entries(host::SchObjectSet kinds) {
  TSchEntries out;
  if (InSet(kinds, host::eParameter)) AppendParameterEntries(out);
  return out;
}

// ---- Implementation ----

host::Ref<TSchImplementation> TSchImplementation::FromJson(const TJsonReader& in) {
  auto impl = host::MakeRef<TSchImplementation>();
  impl->modelName_ = in.Text("modelName");
  impl->modelType_ = in.Text("modelType");
  impl->description_ = in.Text("description");
  impl->map_ = in.Text("map");
  impl->ReadParameters(in);
  for (std::size_t i = 0, n = in.ArraySize("dataFileLinks"); i < n; ++i) {
    const TJsonReader link = in.Element("dataFileLinks", i);
    impl->links_.push_back({link.Text("entityName"), link.Text("location"), link.Text("fileKind"),
                            link.UnknownKeys({"entityName", "location", "fileKind"})});
  }
  impl->extra_ = in.UnknownKeys({"modelName", "modelType", "description", "map", "parameters", "dataFileLinks"});
  return impl;
}

void TSchImplementation::Write(TJsonWriter& out) const {
  out.BeginObject();
  out.Field("modelName", modelName_);
  out.Field("modelType", modelType_);
  out.Field("description", description_);
  out.Field("map", map_);
  WriteParameters(out);
  out.PlainKey("dataFileLinks");
  out.BeginArray();
  for (const TDataFileLink& link : links_) {
    out.BeginObject();
    out.Field("entityName", link.EntityName);
    out.Field("location", link.Location);
    out.Field("fileKind", link.FileKind);
    out.Members(link.Extra);
    out.EndObject();
  }
  out.EndArray();
  out.Members(extra_);
  out.EndObject();
}

host::Ref<TSchImplementation> TSchImplementation::Copy() const {
  auto impl = host::MakeRef<TSchImplementation>();
  impl->modelName_ = modelName_;
  impl->modelType_ = modelType_;
  impl->description_ = description_;
  impl->map_ = map_;
  impl->links_ = links_;
  impl->extra_ = extra_;
  impl->CopyParametersFrom(*this);
  return impl;
}

host::HResult TSchImplementation::GetObjectId(int& kind) {
  kind = host::eImplementation;
  return host::S_Ok;
}
host::HResult TSchImplementation::AddSchObject(host::ISch_GraphicalObject* object) { return AddParameter(object); }
host::HResult TSchImplementation::RemoveSchObject(host::ISch_GraphicalObject* object) {
  return RemoveParameter(object);
}
host::HResult TSchImplementation::GetModelName(std::string& name) { return Load(modelName_, name); }
host::HResult TSchImplementation::SetModelName(const std::string& name) { return Store(modelName_, name); }
host::HResult TSchImplementation::GetModelType(std::string& type) { return Load(modelType_, type); }
host::HResult TSchImplementation::SetModelType(const std::string& type) { return Store(modelType_, type); }
host::HResult TSchImplementation::GetDescription(std::string& description) { return Load(description_, description); }
host::HResult TSchImplementation::SetDescription(const std::string& description) {
  return Store(description_, description);
}
host::HResult TSchImplementation::GetMapAsString(std::string& map) { return Load(map_, map); }
host::HResult TSchImplementation::SetMapAsString(const std::string& map) { return Store(map_, map); }

host::HResult TSchImplementation::AddDataFileLink(const std::string& entityName, const std::string& location,
                                                  const std::string& fileKind) {
  links_.push_back({entityName, location, fileKind, {}});
  return host::S_Ok;
}

host::HResult TSchImplementation::GetDataFileLinkCount(int& count) {
  count = static_cast<int>(links_.size());
  return host::S_Ok;
}

host::HResult TSchImplementation::GetDataFileLink(int index, std::string& entityName, std::string& location,
                                                  std::string& fileKind) {
  if (index < 0 || index >= static_cast<int>(links_.size())) return host::E_Fail;
  const TDataFileLink& link = links_[index];
  entityName = link.EntityName;
  location = link.Location;
  fileKind = link.FileKind;
  return host::S_Ok;
}

TSchEntries TSchImplementation::Entries(host::SchObjectSet kinds) {
  TSchEntries out;
  if (InSet(kinds, host::eParameter)) AppendParameterEntries(out);
  return out;
}

// ---- Pins of a component ----

// The text is the same wherever the line it starts on is indented alike;
// one with ill-formed UTF-8 replaced is not kept, since it must be reported.
void TSchPinSet::Write(TJsonWriter& out, bool keepText) const {
  out.PlainKey("pins");
  const std::size_t indent = LineIndent(out.Collected());
  if (keepText && indent == indent_) return out.RawValue(text_);
  const bool replacedBefore = out.Replaced();
  const std::size_t begin = out.Collected().size();
  out.BeginArray();
  for (const auto& pin : Pins) pin->Write(out);
  out.EndArray();
  if (!keepText || replacedBefore || out.Replaced()) return;
  text_ = out.Collected().substr(begin);
  indent_ = indent;
}

// ---- Component ----

TSchComponent::TSchComponent(std::string name)
    : name_(std::move(name)),
      designator_(host::MakeRef<TSchParameter>("U?", false)),
      comment_(host::MakeRef<TSchParameter>("", true)),
      pins_(std::make_shared<TSchPinSet>()) {}

host::Ref<TSchComponent> TSchComponent::FromJson(const TJsonReader& in) {
  host::Ref<TSchComponent> c(new TSchComponent());
  c->name_ = in.Text("name");
  const TJson aliases = in.Value("aliases");
  if (!aliases.is_null() && !aliases.is_array()) in.Fail("\"aliases\" must be a list of texts");
  for (const TJson& alias : aliases.is_array() ? aliases : TJson::array()) {
    if (!alias.is_string()) in.Fail("\"aliases\" must be a list of texts");
    c->aliases_.push_back(alias.get<std::string>());
  }
  c->description_ = in.Text("description");
  c->sheetPartFileName_ = in.Text("sheetPartFileName");
  c->state_ = static_cast<int>(in.Integer("state", 0));
  c->ReadChildren(in);
  c->extra_ = in.UnknownKeys({"name", "aliases", "description", "sheetPartFileName", "designator", "comment",
                              "state", "parameters", "pins", "implementations", "graphics"});
  return c;
}

void TSchComponent::ReadChildren(const TJsonReader& in) {
  const auto textObject = [&](const char* key, const std::string& text, bool hidden) {
    const TJson::value_t type = in.Type(key);
    if (type == TJson::value_t::null) return host::MakeRef<TSchParameter>(text, hidden);
    if (type != TJson::value_t::object) in.Fail("\"" + std::string(key) + "\" must be an object");
    return TSchParameter::TextObjectFromJson(in.Child(key), text, hidden);
  };
  designator_ = textObject("designator", "", false);
  comment_ = textObject("comment", "", true);
  ReadParameters(in);
  pins_ = std::make_shared<TSchPinSet>();
  std::vector<host::Ref<TSchPin>>& pins = pins_->Pins;
  pins.reserve(in.ArraySize("pins"));
  for (std::size_t i = 0, n = in.ArraySize("pins"); i < n; ++i) {
    pins.push_back(TSchPin::FromJson(in.Element("pins", i)));
    pins.back()->SetOwner(this);
  }
  for (std::size_t i = 0, n = in.ArraySize("implementations"); i < n; ++i) {
    implementations_.push_back(TSchImplementation::FromJson(in.Element("implementations", i)));
    implementations_.back()->SetOwner(this);
  }
  const TJson::value_t type = in.Type("graphics");
  if (type != TJson::value_t::null && type != TJson::value_t::array) in.Fail("\"graphics\" must be a list");
  if (type == TJson::value_t::array && in.ArraySize("graphics") > 0)
    graphics_ = std::make_shared<const TJson>(in.Value("graphics"));
}

void TSchComponent::Write(TJsonWriter& out) const {
  out.BeginObject();
  WriteMembers(out);
  out.EndObject();
}

void TSchComponent::WriteMembers(TJsonWriter& out, std::initializer_list<const char*> skip) const {
  out.Field("name", name_);
  out.PlainKey("aliases");
  out.BeginArray();
  for (const std::string& alias : aliases_) out.String(alias);
  out.EndArray();
  out.Field("description", description_);
  out.Field("sheetPartFileName", sheetPartFileName_);
  out.PlainKey("designator");
  designator_->WriteTextObject(out);
  out.PlainKey("comment");
  comment_->WriteTextObject(out);
  out.Field("state", state_);
  WriteParameters(out);
  pins_->Write(out, !pinsHandedOut_);
  out.PlainKey("implementations");
  out.BeginArray();
  for (const auto& impl : implementations_) impl->Write(out);
  out.EndArray();
  out.PlainKey("graphics");
  out.BeginArray();
  if (graphics_)
    for (const TJson& element : *graphics_) out.Value(element);
  out.EndArray();
  out.Members(extra_, skip);
}

host::Ref<TSchComponent> TSchComponent::Copy() const {
  host::Ref<TSchComponent> c(new TSchComponent());
  c->name_ = name_;
  c->aliases_ = aliases_;
  c->description_ = description_;
  c->sheetPartFileName_ = sheetPartFileName_;
  c->designator_ = designator_->Copy();
  c->comment_ = comment_->Copy();
  c->state_ = state_;
  c->CopyParametersFrom(*this);
  c->pins_ = pinsHandedOut_ ? std::make_shared<TSchPinSet>(CopyAll(pins_->Pins, c.Get())) : pins_;
  c->implementations_ = CopyAll(implementations_, c.Get());
  c->graphics_ = graphics_;
  c->extra_ = extra_;
  return c;
}

std::vector<host::Ref<TSchPin>>& TSchComponent::OwnPins() {
  if (pinsHandedOut_) return pins_->Pins;
  if (pins_.use_count() > 1) {
    pins_ = std::make_shared<TSchPinSet>(CopyAll(pins_->Pins, this));
  } else {
    for (const auto& pin : pins_->Pins) pin->SetOwner(this);
  }
  pinsHandedOut_ = true;
  return pins_->Pins;
}

host::HResult TSchComponent::GetObjectId(int& kind) {
  kind = host::eSchComponent;
  return host::S_Ok;
}

host::HResult TSchComponent::AddSchObject(host::ISch_GraphicalObject* object) {
  if (dynamic_cast<TSchParameter*>(object)) return AddParameter(object);
  if (dynamic_cast<TSchPin*>(object)) return Adopt(OwnPins(), object, this);
  return Adopt(implementations_, object, this);
}

host::HResult TSchComponent::RemoveSchObject(host::ISch_GraphicalObject* object) {
  if (dynamic_cast<TSchParameter*>(object)) return RemoveParameter(object);
  if (dynamic_cast<TSchPin*>(object)) return Drop(OwnPins(), object);
  return Drop(implementations_, object);
}

host::HResult TSchComponent::Replicate(host::Ref<host::ISch_Component>& copy) {
  copy = Copy();
  return host::S_Ok;
}

host::HResult TSchComponent::GetLibReference(std::string& name) { return Load(name_, name); }
host::HResult TSchComponent::SetLibReference(const std::string& name) { return Store(name_, name); }

host::HResult TSchComponent::GetAliasCount(int& count) {
  count = static_cast<int>(aliases_.size());
  return host::S_Ok;
}

host::HResult TSchComponent::GetAlias(int index, std::string& alias) {
  if (index < 0 || index >= static_cast<int>(aliases_.size())) return host::E_Fail;
  alias = aliases_[index];
  return host::S_Ok;
}

host::HResult TSchComponent::AddAlias(const std::string& alias) {
  // An alias is listed once.
  const bool known = std::any_of(aliases_.begin(), aliases_.end(),
                                 [&](const std::string& a) { return quor::SameText(a, alias); });
  if (!known) aliases_.push_back(alias);
  return host::S_Ok;
}

host::HResult TSchComponent::RemoveAlias(const std::string& alias) {
  const auto it = std::find_if(aliases_.begin(), aliases_.end(),
                               [&](const std::string& a) { return quor::SameText(a, alias); });
  if (it == aliases_.end()) return host::E_Fail;
  aliases_.erase(it);
  return host::S_Ok;
}

host::HResult TSchComponent::GetComponentDescription(std::string& description) {
  return Load(description_, description);
}
host::HResult TSchComponent::SetComponentDescription(const std::string& description) {
  return Store(description_, description);
}
host::HResult TSchComponent::GetSheetPartFileName(std::string& fileName) { return Load(sheetPartFileName_, fileName); }
host::HResult TSchComponent::SetSheetPartFileName(const std::string& fileName) {
  return Store(sheetPartFileName_, fileName);
}

host::HResult TSchComponent::GetDesignator(host::Ref<host::ISch_Parameter>& designator) {
  designator = designator_;
  return host::S_Ok;
}

host::HResult TSchComponent::GetComment(host::Ref<host::ISch_Parameter>& comment) {
  comment = comment_;
  return host::S_Ok;
}

host::HResult TSchComponent::GetState(int& state) {
  state = state_;
  return host::S_Ok;
}

host::HResult TSchComponent::SetState(int state) {
  state_ = state;
  return host::S_Ok;
}

host::HResult TSchComponent::AddSchImplementation(host::Ref<host::ISch_Implementation>& implementation) {
  auto impl = host::MakeRef<TSchImplementation>();
  impl->SetOwner(this);
  implementations_.push_back(impl);
  implementation = impl;
  return host::S_Ok;
}

TSchEntries TSchComponent::Entries(host::SchObjectSet kinds) {
  TSchEntries out;
  if (InSet(kinds, host::eParameter)) AppendParameterEntries(out);
  if (InSet(kinds, host::ePin)) AppendEntries(out, OwnPins());
  if (InSet(kinds, host::eImplementation)) AppendEntries(out, implementations_);
  return out;
}

}  // namespace qh
