// The object model's records: the codes of the events, classes, properties and parameters the program
// uses, object specifiers (a keyed record of type 'obj ': the class wanted, the container, the key form
// and the key data), and the event numbers by which model objects are told which event they handle.
#pragma once

#include "System/MacTypes.h"
#include "Toolbox/AEDataModel.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"

enum : DescType {
  typeObjectSpecifier = 'obj ',
  typeEnumerated = 'enum',
  cDocument = 'docu',
  formName = 'name',
};

enum : AEKeyword {
  keyAEDesiredClass = 'want',
  keyAEContainer = 'from',
  keyAEKeyForm = 'form',
  keyAEKeyData = 'seld',
  keyAESaveOptions = 'savo',
  keyAEFile = 'kfil',
  keyAEFileType = 'fltp',
  keyAEData = 'data',
};

enum : AEEventClass { kAECoreSuite = 'core', kAEMiscStandards = 'misc', kAEPowerPlantSuite = 'ppnt' };
enum : AEEventID {
  kAEClose = 'clos',
  kAEGetData = 'getd',
  kAEGetDataSize = 'dsiz',
  kAESave = 'save',
  kAEPrint = 'prnt',
  kAERevert = 'rvrt',
  kAESetTellTarget = 'sttg',
};

// Properties and save options.
enum : DescType { pName = 'pnam', pIsModified = 'imod' };
enum : UInt32 { kAEAsk = 'ask ', kAEYes = 'yes ', kAENo = 'no  ' };

// The event numbers of the program's table.
enum : SInt32 {
  ae_OpenApp = 1001,
  ae_OpenDoc = 1002,
  ae_PrintDoc = 1003,
  ae_Quit = 1004,
  ae_ReopenApp = 1005,
  ae_Preferences = 1006,
  ae_Close = 2002,
  ae_GetData = 2008,
  ae_GetDataSize = 2009,
  ae_Save = 2012,
  ae_Print = 2013,
  ae_Revert = 3014,
  ae_SetTellTarget = 3018,
};

// A no-op: the object support needs no set-up here.
OSErr AEObjectInit();

// A new object specifier (the caller disposes it). With inDisposeInputs the container and key data are
// disposed, also on failure. A null container means the application.
OSErr CreateObjSpecifier(DescType inDesiredClass, AEDesc* inContainer, DescType inKeyForm, AEDesc* inKeyData,
                         Boolean inDisposeInputs, AEDesc* outSpecifier);
