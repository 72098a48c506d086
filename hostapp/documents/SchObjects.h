#pragma once
// The schematic editor's objects: parameters, pins, implementations and
// library components, each made from and giving back the values of a
// .SchLib file. A component owns its children; a child knows its
// container, so that an object belongs to at most one container at a time.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/Sch.h"
#include "hostapp/documents/ChildSnapshot.h"
#include "hostapp/formats/host/SchLibReader.h"
#include "hostapp/formats/host/SchLibWriter.h"

namespace qh {

// Every change to any schematic object or library counts one edit: a
// library whose count has not moved since its last save holds what it held.
void NoteSchEdit();
std::uint64_t SchEditCount();

using TSchChild = TChild;
using TSchEntries = TChildEntries<host::ISch_GraphicalObject>;
using TSchChildSource = TChildSource<host::ISch_GraphicalObject, host::SchObjectSet>;

class TSchIterator final
    : public TChildIterator<TSchIterator, host::ISch_Iterator, host::ISch_GraphicalObject, host::SchObjectSet> {
 public:
  using TChildIterator::TChildIterator;
  host::HResult SetState_IterationDepth(int) override { return host::S_Ok; }
  host::HResult AddFilter_ObjectSet(host::SchObjectSet kinds) override { return Filter(kinds); }
  host::HResult FirstSchObject(host::Ref<host::ISch_GraphicalObject>& object) override { return First(object); }
  host::HResult NextSchObject(host::Ref<host::ISch_GraphicalObject>& object) override { return Next(object); }
};

class TSchParameter final : public host::Object<host::ISch_Parameter>, public TSchChild {
 public:
  TSchParameter() : values_(std::make_shared<TSymbolParameter>()) {}
  TSchParameter(std::string text, bool hidden);
  // Shares values, made as a TSymbolParameter, until one of them changes.
  explicit TSchParameter(std::shared_ptr<const TSymbolParameter> values) : values_(std::move(values)) {}
  // The designator and comment text objects: text and hidden flag only.
  explicit TSchParameter(TSymbolText values);
  const std::shared_ptr<const TSymbolParameter>& Values() const { return values_; }
  TSymbolText TextValues() const { return {values_->Text, values_->Hidden, values_->Extra}; }
  host::Ref<TSchParameter> Copy() const { return host::MakeRef<TSchParameter>(*this); }

  host::HResult GetObjectId(int& kind) override;
  host::HResult GetName(std::string& name) override;
  host::HResult SetName(const std::string& name) override;
  host::HResult GetText(std::string& text) override;
  host::HResult SetText(const std::string& text) override;
  host::HResult GetIsHidden(bool& hidden) override;
  host::HResult SetIsHidden(bool hidden) override;
  host::HResult GetParamType(int& type) override;
  host::HResult SetParamType(int type) override;
  host::HResult GetState(int& state) override;
  host::HResult SetState(int state) override;

  const std::string& Name() const { return values_->Name; }
  const std::string& Text() const { return values_->Text; }

 private:
  // The values, this parameter's own from here on.
  TSymbolParameter& Edit();

  std::shared_ptr<const TSymbolParameter> values_;
};

using TSchParameters = std::vector<host::Ref<TSchParameter>>;

// Parameter children shared by pins, implementations and components.
class TSchParameterHolder {
 public:
  const TSchParameters& Parameters() const { return parameters_; }

 protected:
  ~TSchParameterHolder() = default;
  void MakeParameters(const TSymbolParameters& values);
  TSymbolParameters ParameterValues() const;
  // After a copy made by the compiler: parameters of its own.
  void CopyParameters();
  void AppendParameterEntries(TSchEntries& out) const;
  host::HResult AddParameter(host::ISch_GraphicalObject* object);
  host::HResult RemoveParameter(host::ISch_GraphicalObject* object);
  virtual const void* HolderIdentity() const = 0;

 private:
  TSchParameters parameters_;
};

template <class Interface>
class TSchContainer : public host::Object<Interface>, public TSchChildSource {
 public:
  host::HResult SchIterator_Create(host::Ref<host::ISch_Iterator>& iterator) override {
    return TSchIterator::Create(iterator, static_cast<Interface*>(this), *this);
  }
  host::HResult SchIterator_Destroy(host::ISch_Iterator* iterator) override {
    return TSchIterator::Destroy(iterator, *this);
  }
  const void* Identity() const override { return this; }
};

// A container whose only children are parameters: a pin or an
// implementation.
template <class Self, class Interface>
class TSchParameterContainer : public TSchContainer<Interface>, public TSchChild, public TSchParameterHolder {
 public:
  host::Ref<Self> Copy() const { return CopyWithOwnChildren(static_cast<const Self&>(*this)); }
  host::HResult AddSchObject(host::ISch_GraphicalObject* object) override { return AddParameter(object); }
  host::HResult RemoveSchObject(host::ISch_GraphicalObject* object) override { return RemoveParameter(object); }
  TSchEntries Entries(host::SchObjectSet kinds) override {
    TSchEntries out;
    if (kinds & host::MkSchSet(host::eParameter)) AppendParameterEntries(out);
    return out;
  }

 protected:
  const void* HolderIdentity() const override { return this->Identity(); }
  void OwnCopiesOfChildren() { CopyParameters(); }
};

class TSchPin final : public TSchParameterContainer<TSchPin, host::ISch_Pin> {
 public:
  TSchPin() = default;
  explicit TSchPin(TSymbolPin values);
  TSymbolPin Values() const;

  host::HResult GetObjectId(int& kind) override;
  host::HResult GetDesignator(std::string& designator) override;
  host::HResult GetName(std::string& name) override;
  host::HResult GetDescription(std::string& description) override;
  host::HResult SetDescription(const std::string& description) override;

  const std::string& Designator() const { return designator_; }
  const std::string& Description() const { return description_; }

 private:
  friend host::Ref<TSchPin> CopyWithOwnChildren<>(const TSchPin&);
  TSchPin(const TSchPin&) = default;

  std::string designator_;
  std::string name_;
  std::string description_;
  std::optional<TSchPinPlace> place_;  // none for a pin made by the factory
  TJson extra_;
};

class TSchImplementation final : public TSchParameterContainer<TSchImplementation, host::ISch_Implementation> {
 public:
  TSchImplementation() = default;
  explicit TSchImplementation(TSymbolImplementation values);
  TSymbolImplementation Values() const;

  host::HResult GetObjectId(int& kind) override;
  host::HResult GetModelName(std::string& name) override;
  host::HResult SetModelName(const std::string& name) override;
  host::HResult GetModelType(std::string& type) override;
  host::HResult SetModelType(const std::string& type) override;
  host::HResult GetDescription(std::string& description) override;
  host::HResult SetDescription(const std::string& description) override;
  host::HResult GetMapAsString(std::string& map) override;
  host::HResult SetMapAsString(const std::string& map) override;
  host::HResult AddDataFileLink(const std::string& entityName, const std::string& location,
                                const std::string& fileKind) override;
  host::HResult GetDataFileLinkCount(int& count) override;
  host::HResult GetDataFileLink(int index, std::string& entityName, std::string& location,
                                std::string& fileKind) override;

  const std::string& ModelName() const { return modelName_; }
  const std::string& ModelType() const { return modelType_; }
  const std::vector<TDataFileLink>& DataFileLinks() const { return links_; }

 private:
  friend host::Ref<TSchImplementation> CopyWithOwnChildren<>(const TSchImplementation&);
  TSchImplementation(const TSchImplementation&) = default;

  std::string modelName_;
  std::string modelType_;
  std::string description_;
  std::string map_;
  std::vector<TDataFileLink> links_;
  TJson extra_;  // unknown keys, kept for writing back; null when none
};

// The pins of a component. A copy of a component shares them with its
// source as long as neither has handed them out (the only way to change
// them); such pins also share their values, which keep the text they were
// last written as, so that the many copies of one symbol write theirs by
// copying it. Pins read from a file become objects only when first asked
// for: a library that is only loaded and saved never makes them.
class TSchPinSet {
 public:
  TSchPinSet() : made_(true) {}
  explicit TSchPinSet(std::vector<host::Ref<TSchPin>> pins) : pins_(std::move(pins)), made_(true) {}
  // Pins made on first use belong to owner.
  TSchPinSet(std::shared_ptr<const TSymbolPins> values, const void* owner) : values_(std::move(values)), owner_(owner) {}

  std::vector<host::Ref<TSchPin>>& Pins() const;
  // The values of the pins, made once: call only while nobody can change them.
  const std::shared_ptr<const TSymbolPins>& KeptValues() const;
  // The values of the pins as they are now.
  std::shared_ptr<const TSymbolPins> Values() const;

 private:
  mutable std::vector<host::Ref<TSchPin>> pins_;
  mutable bool made_ = false;
  mutable std::shared_ptr<const TSymbolPins> values_;
  const void* owner_ = nullptr;
};

class TSchComponent final : public TSchContainer<host::ISch_Component>,
                            public TSchChild,
                            public TSchParameterHolder {
 public:
  // A new component as a new library holds it.
  explicit TSchComponent(std::string name);
  // A new component of the values, belonging to no library.
  static host::Ref<TSchComponent> FromValues(TSymbol values);
  static host::Ref<TSchComponent> FromJson(const TJsonReader& in) { return FromValues(ReadSymbol(in)); }
  // What the component holds now; unchanged pins and the graphics are shared.
  TSymbol Values() const;
  void Write(TJsonWriter& out) const { WriteSymbol(out, Values()); }
  TJson ToJson() const { return JsonOf(*this); }

  host::HResult GetObjectId(int& kind) override;
  host::HResult AddSchObject(host::ISch_GraphicalObject* object) override;
  host::HResult RemoveSchObject(host::ISch_GraphicalObject* object) override;
  host::HResult Replicate(host::Ref<host::ISch_Component>& copy) override;
  host::HResult GetLibReference(std::string& name) override;
  host::HResult SetLibReference(const std::string& name) override;
  host::HResult GetAliasCount(int& count) override;
  host::HResult GetAlias(int index, std::string& alias) override;
  host::HResult AddAlias(const std::string& alias) override;
  host::HResult RemoveAlias(const std::string& alias) override;
  host::HResult GetComponentDescription(std::string& description) override;
  host::HResult SetComponentDescription(const std::string& description) override;
  host::HResult GetSheetPartFileName(std::string& fileName) override;
  host::HResult SetSheetPartFileName(const std::string& fileName) override;
  host::HResult GetDesignator(host::Ref<host::ISch_Parameter>& designator) override;
  host::HResult GetComment(host::Ref<host::ISch_Parameter>& comment) override;
  host::HResult GetState(int& state) override;
  host::HResult SetState(int state) override;
  host::HResult AddSchImplementation(host::Ref<host::ISch_Implementation>& implementation) override;
  TSchEntries Entries(host::SchObjectSet kinds) override;

  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Aliases() const { return aliases_; }
  // For reading: pins changed through here may be shared with copies.
  const std::vector<host::Ref<TSchPin>>& Pins() const { return pins_->Pins(); }
  const std::vector<host::Ref<TSchImplementation>>& Implementations() const { return implementations_; }
  // Whether an unknown key of this name is kept for writing back.
  bool KeepsKey(const char* key) const { return extra_.contains(key); }

 protected:
  const void* HolderIdentity() const override { return this; }

 private:
  TSchComponent() = default;
  friend host::Ref<TSchComponent> CopyWithOwnChildren<>(const TSchComponent&);
  TSchComponent(const TSchComponent&) = default;
  void OwnCopiesOfChildren();
  // The pins, made this component's own to be handed out.
  std::vector<host::Ref<TSchPin>>& OwnPins();

  std::string name_;
  std::vector<std::string> aliases_;
  std::string description_;
  std::string sheetPartFileName_;
  host::Ref<TSchParameter> designator_;
  host::Ref<TSchParameter> comment_;
  int state_ = 0;
  std::shared_ptr<TSchPinSet> pins_;
  bool pinsHandedOut_ = false;  // then pins_ is this component's alone
  std::vector<host::Ref<TSchImplementation>> implementations_;
  std::shared_ptr<const TJson> graphics_;  // an array shared by copies; null when none
  TJson extra_;  // unknown keys, kept for writing back; null when none
};

}  // namespace qh
