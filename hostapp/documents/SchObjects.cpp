/*
 * Implements the schematic objects the host edits: parameters, pins, implementations and
 * components. Each is built from file values and can give its values back. Every mutating call
 * first bumps one edit counter, which libraries compare at save time. Parameters share their value
 * record until one sharer writes. A component's pins stay as raw values, shared with its copies,
 * until something asks for them as objects, and OwnPins then gives the component a set of its own.
 * Adopt and Drop keep each child in at most one container by checking and setting its owner.
 */
#include "hostapp/documents/SchObjects.h"

#include <algorithm>

#include "common/Text.h"

namespace qh {

namespace {

// One counter for every schematic object; it is only ever increased, so equal readings at two
// times mean no edit happened between them.
std::uint64_t schEdits = 0;

bool InSet(host::SchObjectSet kinds, int kind) { return (kinds & host::MkSchSet(kind)) != 0; }

// Adds a free-standing object of type T to children, owned by owner.
template <class T>
host::HResult Adopt(std::vector<host::Ref<T>>& children, host::ISch_GraphicalObject* object,
                    const void* owner) {
  auto* child = dynamic_cast<T*>(object);
  // Fails on an object of another type, or one that already has an owner, before counting an edit.
  // On success the child records the container's identity as owner, so it cannot be adopted
  // elsewhere until dropped.
  if (!child || child->Owner()) return host::E_Fail;
  NoteSchEdit();
  child->SetOwner(owner);
  children.emplace_back(child);
  return host::S_Ok;
}

template <class T>
host::HResult Drop(std::vector<host::Ref<T>>& children, host::ISch_GraphicalObject* object) {
  // The object is cast to T for the comparison, so an object of another type matches no child and
  // fails.
  const auto it = std::find_if(children.begin(), children.end(),
                               [&](const host::Ref<T>& c) { return c.Get() == dynamic_cast<T*>(object); });
  if (it == children.end()) return host::E_Fail;
  // The owner is cleared while the container's reference still holds the child, leaving it free
  // for another container after the erase.
  NoteSchEdit();
  (*it)->SetOwner(nullptr);
  children.erase(it);
  return host::S_Ok;
}

host::HResult Store(std::string& field, const std::string& value) {
  // Counts an edit even when the value equals the old field, so setting the same text still makes
  // the next save gather values anew.
  NoteSchEdit();
  field = value;
  return host::S_Ok;
}

host::HResult Load(const std::string& field, std::string& value) {
  value = field;
  return host::S_Ok;
}

}  // namespace

void NoteSchEdit() { ++schEdits; }
std::uint64_t SchEditCount() { return schEdits; }

// ---- Parameter ----

TSchParameter::TSchParameter(std::string text, bool hidden) : TSchParameter(TSymbolText{std::move(text), hidden, {}}) {}

// Name, value type and state keep TSymbolParameter's defaults; only the text, hidden flag and
// unknown keys come from values.
TSchParameter::TSchParameter(TSymbolText values) {
  auto own = std::make_shared<TSymbolParameter>();
  own->Text = std::move(values.Text);
  own->Hidden = values.Hidden;
  own->Extra = std::move(values.Extra);
  values_ = std::move(own);
}

// Values are always made as TSymbolParameter (never const), so that the
// one owner may change them in place.
TSymbolParameter& TSchParameter::Edit() {
  NoteSchEdit();
  // Copy on write: when another TSchParameter shares the record, for example after Copy(), this
  // one first takes a private copy. SetText on the copy therefore leaves the original's text
  // unchanged. The edit is counted even when the record was already private.
  if (values_.use_count() > 1) values_ = std::make_shared<TSymbolParameter>(*values_);
  return const_cast<TSymbolParameter&>(*values_);
}

host::HResult TSchParameter::GetObjectId(int& kind) {
  kind = host::eParameter;
  return host::S_Ok;
}
host::HResult TSchParameter::GetName(std::string& name) { return Load(values_->Name, name); }
host::HResult TSchParameter::SetName(const std::string& name) { return Store(Edit().Name, name); }
host::HResult TSchParameter::GetText(std::string& text) { return Load(values_->Text, text); }
host::HResult TSchParameter::SetText(const std::string& text) { return Store(Edit().Text, text); }
host::HResult TSchParameter::GetIsHidden(bool& hidden) {
  hidden = values_->Hidden;
  return host::S_Ok;
}
host::HResult TSchParameter::SetIsHidden(bool hidden) {
  // Edit() counts the edit, so this setter and the other setters that write through it need no
  // Store.
  Edit().Hidden = hidden;
  return host::S_Ok;
}
host::HResult TSchParameter::GetParamType(int& type) {
  type = values_->ValueType;
  return host::S_Ok;
}
host::HResult TSchParameter::SetParamType(int type) {
  // Only types 0 to 3 are accepted; a value such as 4 or -1 fails before any edit is counted.
  if (type < 0 || type > 3) return host::E_Fail;
  Edit().ValueType = type;
  return host::S_Ok;
}
host::HResult TSchParameter::GetState(int& state) {
  state = values_->State;
  return host::S_Ok;
}
host::HResult TSchParameter::SetState(int state) {
  Edit().State = state;
  return host::S_Ok;
}

// ---- Parameter holder ----

void TSchParameterHolder::MakeParameters(const TSymbolParameters& values) {
  // The new children are owned by HolderIdentity(), the identity of the pin, implementation or
  // component holding them.
  parameters_ = MakeChildren<TSchParameter>(values, HolderIdentity());
}

TSymbolParameters TSchParameterHolder::ParameterValues() const {
  return ValuesOf(parameters_, &TSchParameter::Values);
}

// A copy starts out sharing the source's parameter references; this replaces them with copies
// owned by this holder, so later edits no longer reach the source.
void TSchParameterHolder::CopyParameters() { parameters_ = CopyChildren(parameters_, HolderIdentity()); }

void TSchParameterHolder::AppendParameterEntries(TSchEntries& out) const { AppendEntries(out, parameters_); }

host::HResult TSchParameterHolder::AddParameter(host::ISch_GraphicalObject* object) {
  return Adopt(parameters_, object, HolderIdentity());
}

host::HResult TSchParameterHolder::RemoveParameter(host::ISch_GraphicalObject* object) {
  return Drop(parameters_, object);
}

// ---- Pin ----

TSchPin::TSchPin(TSymbolPin values)
    : designator_(std::move(values.Designator)),
      name_(std::move(values.Name)),
      description_(std::move(values.Description)),
      place_(std::move(values.Place)),
      extra_(std::move(values.Extra)) {
  MakeParameters(values.Parameters);
}

TSymbolPin TSchPin::Values() const {
  // Parameter values are gathered from the child objects on every call.
  return {designator_, name_, description_, place_, ParameterValues(), extra_};
}

host::HResult TSchPin::GetObjectId(int& kind) {
  kind = host::ePin;
  return host::S_Ok;
}
host::HResult TSchPin::GetDesignator(std::string& designator) { return Load(designator_, designator); }
host::HResult TSchPin::GetName(std::string& name) { return Load(name_, name); }
host::HResult TSchPin::GetDescription(std::string& description) { return Load(description_, description); }
host::HResult TSchPin::SetDescription(const std::string& description) { return Store(description_, description); }

// ---- Implementation ----

TSchImplementation::TSchImplementation(TSymbolImplementation values)
    : modelName_(std::move(values.ModelName)),
      modelType_(std::move(values.ModelType)),
      description_(std::move(values.Description)),
      map_(std::move(values.Map)),
      links_(std::move(values.DataFileLinks)),
      extra_(std::move(values.Extra)) {
  MakeParameters(values.Parameters);
}

TSymbolImplementation TSchImplementation::Values() const {
  return {modelName_, modelType_, description_, map_, ParameterValues(), links_, extra_};
}

host::HResult TSchImplementation::GetObjectId(int& kind) {
  kind = host::eImplementation;
  return host::S_Ok;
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
  NoteSchEdit();
  // Appends without checking for an existing link to the same entity or location; the link's
  // unknown keys start empty.
  links_.push_back({entityName, location, fileKind, {}});
  return host::S_Ok;
}

host::HResult TSchImplementation::GetDataFileLinkCount(int& count) {
  count = static_cast<int>(links_.size());
  return host::S_Ok;
}

host::HResult TSchImplementation::GetDataFileLink(int index, std::string& entityName, std::string& location,
                                                  std::string& fileKind) {
  // An index outside 0..count-1 fails and leaves the three outputs unchanged.
  if (index < 0 || index >= static_cast<int>(links_.size())) return host::E_Fail;
  const TDataFileLink& link = links_[index];
  entityName = link.EntityName;
  location = link.Location;
  fileKind = link.FileKind;
  return host::S_Ok;
}

// ---- Pins of a component ----

std::vector<host::Ref<TSchPin>>& TSchPinSet::Pins() const {
  // The pin objects are built from values_ only on the first call, owned by owner_; values_ stays
  // as the values the pins were made from.
  if (made_) return pins_;
  pins_ = MakeChildren<TSchPin>(values_->Pins, owner_);
  made_ = true;
  return pins_;
}

std::shared_ptr<const TSymbolPins> TSchPinSet::Values() const {
  // Pins never made cannot have changed, so the shared values are returned as they are, with no
  // copy.
  if (!made_) return values_;
  TSymbolPins values;
  // Once made, the pins may have been changed through Pins(), so every call rebuilds the values
  // from them.
  values.Pins = ValuesOf(pins_, &TSchPin::Values);
  return std::make_shared<const TSymbolPins>(std::move(values));
}

const std::shared_ptr<const TSymbolPins>& TSchPinSet::KeptValues() const {
  // Computed only while values_ is empty and then cached; for a set built from pin objects, later
  // pin changes do not show here.
  if (!values_) values_ = Values();
  return values_;
}

// ---- Component ----

TSchComponent::TSchComponent(std::string name)
    : name_(std::move(name)),
      designator_(host::MakeRef<TSchParameter>("U?", false)),
      comment_(host::MakeRef<TSchParameter>("", true)),
      pins_(std::make_shared<TSchPinSet>()) {}

// The pins stay as values inside a new set that makes them owned by this component on first use,
// and the designator and comment get parameter objects of their own.
host::Ref<TSchComponent> TSchComponent::FromValues(TSymbol values) {
  host::Ref<TSchComponent> c(new TSchComponent());
  c->name_ = std::move(values.Name);
  c->aliases_ = std::move(values.Aliases);
  c->description_ = std::move(values.Description);
  c->sheetPartFileName_ = std::move(values.SheetPartFileName);
  c->designator_ = host::MakeRef<TSchParameter>(std::move(values.Designator));
  c->comment_ = host::MakeRef<TSchParameter>(std::move(values.Comment));
  c->state_ = values.State;
  c->MakeParameters(values.Parameters);
  c->pins_ = std::make_shared<TSchPinSet>(std::move(values.Pins), c.Get());
  c->implementations_ = MakeChildren<TSchImplementation>(std::move(values.Implementations), c.Get());
  c->graphics_ = std::move(values.Graphics);
  c->extra_ = std::move(values.Extra);
  return c;
}

TSymbol TSchComponent::Values() const {
  // Handed-out pins may have changed, so their values are rebuilt; otherwise KeptValues gives the
  // cached values, which copies sharing the set also share.
  return {name_,
          aliases_,
          description_,
          sheetPartFileName_,
          designator_->TextValues(),
          comment_->TextValues(),
          state_,
          ParameterValues(),
          pinsHandedOut_ ? pins_->Values() : pins_->KeptValues(),
          ValuesOf(implementations_, &TSchImplementation::Values),
          graphics_,
          extra_};
}

// Pins nobody was handed stay shared; the copy hands its own out on demand.
void TSchComponent::OwnCopiesOfChildren() {
  // On a fresh copy every reference still points at the source's children; the designator,
  // comment, parameters and implementations are replaced by copies owned by this component.
  designator_ = designator_->Copy();
  comment_ = comment_->Copy();
  CopyParameters();
  // Handed-out pins belong to the source alone, so the copy gets a new set of copied pins.
  if (pinsHandedOut_) pins_ = std::make_shared<TSchPinSet>(CopyChildren(pins_->Pins(), this));
  pinsHandedOut_ = false;
  implementations_ = CopyChildren(implementations_, this);
}

std::vector<host::Ref<TSchPin>>& TSchComponent::OwnPins() {
  // Already this component's alone, so later calls return at once.
  if (pinsHandedOut_) return pins_->Pins();
  // The set is still shared with a copy or source, so this component takes copies of the pins;
  // this also makes the shared set's pin objects if they were not made yet.
  if (pins_.use_count() > 1) {
    pins_ = std::make_shared<TSchPinSet>(CopyChildren(pins_->Pins(), this));
  } else {
    // This component is the set's only holder, but the pins may have been made owned by a copy
    // source, so each one is claimed for this component.
    for (const auto& pin : pins_->Pins()) pin->SetOwner(this);
  }
  // From here on, Values rebuilds the pin values on every call instead of using the cached ones.
  pinsHandedOut_ = true;
  return pins_->Pins();
}

host::HResult TSchComponent::GetObjectId(int& kind) {
  kind = host::eSchComponent;
  return host::S_Ok;
}

host::HResult TSchComponent::AddSchObject(host::ISch_GraphicalObject* object) {
  // Dispatches by type: anything that is neither a parameter nor a pin goes to the
  // implementations, where Adopt fails unless it is one. Adding a pin claims the pins first, which
  // may copy them.
  if (dynamic_cast<TSchParameter*>(object)) return AddParameter(object);
  if (dynamic_cast<TSchPin*>(object)) return Adopt(OwnPins(), object, this);
  return Adopt(implementations_, object, this);
}

host::HResult TSchComponent::RemoveSchObject(host::ISch_GraphicalObject* object) {
  if (dynamic_cast<TSchParameter*>(object)) return RemoveParameter(object);
  // Removing a pin claims the pins through OwnPins even when the pin is then not found.
  if (dynamic_cast<TSchPin*>(object)) return Drop(OwnPins(), object);
  return Drop(implementations_, object);
}

host::HResult TSchComponent::Replicate(host::Ref<host::ISch_Component>& copy) {
  // The copy is made by CopyWithOwnChildren, and the call always reports S_Ok.
  copy = CopyWithOwnChildren(*this);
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
  const bool known =
      std::any_of(aliases_.begin(), aliases_.end(), [&](const std::string& a) { return quor::SameText(a, alias); });
  // Matching uses quor::SameText; adding an alias already listed returns S_Ok without counting an
  // edit.
  if (known) return host::S_Ok;
  NoteSchEdit();
  aliases_.push_back(alias);
  return host::S_Ok;
}

host::HResult TSchComponent::RemoveAlias(const std::string& alias) {
  // Removes the first alias SameText matches; an unknown alias fails with no edit counted.
  const auto it = std::find_if(aliases_.begin(), aliases_.end(),
                               [&](const std::string& a) { return quor::SameText(a, alias); });
  if (it == aliases_.end()) return host::E_Fail;
  NoteSchEdit();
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
  // Hands out the parameter object itself, so changes made through it change this component's
  // designator; GetComment does the same for the comment.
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
  NoteSchEdit();
  state_ = state;
  return host::S_Ok;
}

host::HResult TSchComponent::AddSchImplementation(host::Ref<host::ISch_Implementation>& implementation) {
  NoteSchEdit();
  // A new empty implementation is owned by this component and returned so the caller can fill it;
  // the edit is counted up front.
  auto impl = host::MakeRef<TSchImplementation>();
  impl->SetOwner(this);
  implementations_.push_back(impl);
  implementation = impl;
  return host::S_Ok;
}

TSchEntries TSchComponent::Entries(host::SchObjectSet kinds) {
  TSchEntries out;
  if (InSet(kinds, host::eParameter)) AppendParameterEntries(out);
  // Asking for pins claims them through OwnPins, which makes them objects and stops Values from
  // using the cached pin values.
  if (InSet(kinds, host::ePin)) AppendEntries(out, OwnPins());
  if (InSet(kinds, host::eImplementation)) AppendEntries(out, implementations_);
  return out;
}

}  // namespace qh
