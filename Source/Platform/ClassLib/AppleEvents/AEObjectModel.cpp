/*
 * Assembles an object specifier from four keyed fields in a local record; err gates each step, so
 * after a failure the remaining ones are skipped and the caller's output stays untouched.
 */
#include "ClassLib/AppleEvents/AEObjectModel.h"

OSErr AEObjectInit() { return noErr; }

OSErr CreateObjSpecifier(DescType inDesiredClass, AEDesc* inContainer, DescType inKeyForm, AEDesc* inKeyData,
                         Boolean inDisposeInputs, AEDesc* outSpecifier) {
  OSErr err = outSpecifier != nullptr && inKeyData != nullptr ? OSErr{noErr} : OSErr{paramErr};
  AEDesc specifier{};
  AEInitializeDesc(&specifier);
  if (err == noErr) err = AECreateDesc(typeObjectSpecifier, nullptr, 0, &specifier);
  if (err == noErr) err = AEPutParamPtr(&specifier, keyAEDesiredClass, typeType, &inDesiredClass, sizeof(inDesiredClass));
  if (err == noErr) {
    AEDesc application{};
    // A null descriptor owns no data, so it needs no disposal.
    AEInitializeDesc(&application);
    err = AEPutParamDesc(&specifier, keyAEContainer, inContainer != nullptr ? inContainer : &application);
  }
  if (err == noErr) err = AEPutParamPtr(&specifier, keyAEKeyForm, typeEnumerated, &inKeyForm, sizeof(inKeyForm));
  if (err == noErr) err = AEPutParamDesc(&specifier, keyAEKeyData, inKeyData);
  // This stands outside the err checks, so ownership of the inputs passes to this call on success
  // and failure alike; the record holds its own copies of both.
  if (inDisposeInputs) {
    if (inContainer != nullptr) AEDisposeDesc(inContainer);
    if (inKeyData != nullptr) AEDisposeDesc(inKeyData);
  }
  if (err != noErr) {
    AEDisposeDesc(&specifier);
    return err;
  }
  *outSpecifier = specifier;
  return noErr;
}
