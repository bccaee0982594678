// An object of the program's Apple-event object model (the application, a document): it has a kind (the
// class code of its specifiers), handles the events the director hands it by number, answers its
// properties and describes itself as an object specifier. Failures are thrown as the class library's
// exception; the director returns the code to the sender.
//
// Every live model object is known to the model (for the resolution of specifiers by name); one of them is
// the default model, which receives the events that name no other object, and one may be the tell target,
// which receives them in its place.
#pragma once

#include <string>

#include "ClassLib/AppleEvents/AEObjectModel.h"
#include "System/MacTypes.h"

class LModelObject {
public:
  explicit LModelObject(DescType inKind = typeNull, LModelObject* inSuperModel = nullptr);
  virtual ~LModelObject();
  LModelObject(const LModelObject&) = delete;
  LModelObject& operator=(const LModelObject&) = delete;

  DescType GetModelKind() const { return mModelKind; }
  LModelObject* GetSuperModel() const { return mSuperModel; }

  // The event of that number: the base handles none (-1708).
  virtual void HandleAppleEvent(const AppleEvent& inAppleEvent, AppleEvent& outAEReply, AEDesc& outResult,
                                SInt32 inAENumber);
  // A property as a new descriptor: the base knows none (-1728).
  virtual void GetAEProperty(DescType inProperty, const AEDesc& inRequestedType, AEDesc& outPropertyDesc);
  virtual bool AEPropertyExists(DescType inProperty);
  // A new specifier of this object inside the container's: the base has none (-1708).
  virtual void MakeSelfSpecifier(AEDesc& inSuperSpecifier, AEDesc& outSelfSpecifier);
  // A new specifier of this object from the application down.
  void MakeSpecifier(AEDesc& outSpecifier);
  // The name a specifier by name finds the object with (UTF-8); false when it has none.
  virtual bool GetModelName(std::string& outName);

  // The live model object of that kind and name, or null.
  static LModelObject* FindByName(DescType inKind, const std::string& inName);
  // The model object a specifier of class and name names; null for any other descriptor.
  static LModelObject* ResolveSpecifier(const AEDesc& inSpecifier);

  static void SetDefaultModel(LModelObject* inModel);
  static LModelObject* GetDefaultModel();
  static void SetTellTarget(LModelObject* inModel);
  static LModelObject* GetTellTarget();

private:
  DescType mModelKind;
  LModelObject* mSuperModel;
};
