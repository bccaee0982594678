/*
 * Keeps a registry of live model objects and resolves names and specifiers against it.
 * Constructors and destructors maintain the list; the default model and tell target are plain
 * pointers beside it that own nothing. MakeSpecifier and ResolveSpecifier work in opposite
 * directions: one describes an object through its super models, the other finds an object by kind
 * and name.
 */
#include "ClassLib/AppleEvents/LModelObject.h"

#include <algorithm>
#include <vector>

#include "ClassLib/LException.h"

namespace {

struct Model {
  std::vector<LModelObject*> live;
  LModelObject* defaultModel = nullptr;
  LModelObject* tellTarget = nullptr;
};

Model& TheModel() {
  // Made on first use, so it exists even when a model object is constructed during static
  // initialisation.
  static Model model;
  return model;
}

}  // namespace

LModelObject::LModelObject(DescType inKind, LModelObject* inSuperModel)
    : mModelKind(inKind), mSuperModel(inSuperModel) {
  TheModel().live.push_back(this);
}

LModelObject::~LModelObject() {
  Model& model = TheModel();
  std::erase(model.live, this);
  // Clearing both pointers keeps the director from sending an event to a destroyed object.
  if (model.defaultModel == this) model.defaultModel = nullptr;
  if (model.tellTarget == this) model.tellTarget = nullptr;
}

void LModelObject::HandleAppleEvent(const AppleEvent&, AppleEvent&, AEDesc&, SInt32) { Throw_(errAEEventNotHandled); }

void LModelObject::GetAEProperty(DescType, const AEDesc&, AEDesc&) { Throw_(errAENoSuchObject); }

bool LModelObject::AEPropertyExists(DescType) { return false; }

void LModelObject::MakeSelfSpecifier(AEDesc&, AEDesc&) { Throw_(errAEEventNotHandled); }

void LModelObject::MakeSpecifier(AEDesc& outSpecifier) {
  AEInitializeDesc(&outSpecifier);
  AEDesc container{};
  AEInitializeDesc(&container);
  // The recursion stops below the default model: its direct children get a null container, which
  // stands for the application.
  if (mSuperModel != nullptr && mSuperModel != GetDefaultModel()) mSuperModel->MakeSpecifier(container);
  try {
    MakeSelfSpecifier(container, outSpecifier);
  } catch (...) {
    AEDisposeDesc(&container);
    throw;
  }
  AEDisposeDesc(&container);
}

bool LModelObject::GetModelName(std::string&) { return false; }

LModelObject* LModelObject::FindByName(DescType inKind, const std::string& inName) {
  // Objects are searched in order of creation, so among duplicates the oldest match wins.
  for (LModelObject* model : TheModel().live) {
    std::string name;
    if (model->GetModelKind() == inKind && model->GetModelName(name) && name == inName) return model;
  }
  return nullptr;
}

LModelObject* LModelObject::ResolveSpecifier(const AEDesc& inSpecifier) {
  if (inSpecifier.descriptorType != typeObjectSpecifier) return nullptr;
  DescType kind = 0;
  DescType form = 0;
  // Only specifiers by name are resolved; the container is not consulted, so the search covers all
  // live objects.
  if (AEGetParamPtr(&inSpecifier, keyAEDesiredClass, typeType, nullptr, &kind, sizeof(kind), nullptr) != noErr ||
      AEGetParamPtr(&inSpecifier, keyAEKeyForm, typeEnumerated, nullptr, &form, sizeof(form), nullptr) != noErr ||
      form != formName) {
    return nullptr;
  }
  AEDesc key{};
  if (AEGetParamDesc(&inSpecifier, keyAEKeyData, typeChar, &key) != noErr) return nullptr;
  // The size is clamped because a negative one would become a huge length once cast.
  std::string name(static_cast<size_t>(std::max<Size>(AEGetDescDataSize(&key), 0)), '\0');
  const OSErr err = AEGetDescData(&key, name.data(), static_cast<Size>(name.size()));
  AEDisposeDesc(&key);
  return err == noErr ? FindByName(kind, name) : nullptr;
}

void LModelObject::SetDefaultModel(LModelObject* inModel) { TheModel().defaultModel = inModel; }

LModelObject* LModelObject::GetDefaultModel() { return TheModel().defaultModel; }

void LModelObject::SetTellTarget(LModelObject* inModel) { TheModel().tellTarget = inModel; }

LModelObject* LModelObject::GetTellTarget() { return TheModel().tellTarget; }
