// Result codes of the platform interfaces, with the values the program's code interprets.
#pragma once

#include "System/MacTypes.h"

// The underlying type is the 16-bit OSErr, so each value has to lie within -32768..32767; a code
// that needs 32 bits goes in an enum over OSStatus, as badComponentInstance does in Components.h.
// The enum is unscoped, so a name converts by itself to OSErr, or sign-extended to OSStatus.
enum : OSErr {
  // General
  paramErr = -50,
  memFullErr = -108,
  nilHandleErr = -109,
  memWZErr = -111,
  userCanceledErr = -128,
  unimpErr = -4,

  // File Manager
  dirFulErr = -33,
  dskFulErr = -34,
  nsvErr = -35,
  ioErr = -36,
  bdNamErr = -37,
  fnOpnErr = -38,
  eofErr = -39,
  posErr = -40,
  mFulErr = -41,
  tmfoErr = -42,
  // Not only a missing file: GetProcessBundleLocation gives this when MainBundleRoot is empty, and
  // ICLaunchURL when xdg-open cannot be started.
  fnfErr = -43,
  wPrErr = -44,
  fLckdErr = -45,
  vLckdErr = -46,
  fBsyErr = -47,
  dupFNErr = -48,
  opWrErr = -49,
  rfNumErr = -51,
  gfpErr = -52,
  volOffLinErr = -53,
  permErr = -54,
  volOnLinErr = -55,
  nsDrvErr = -56,
  noMacDskErr = -57,
  extFSErr = -58,
  fsRnErr = -59,
  badMDBErr = -60,
  wrPermErr = -61,
  // The groups follow the managers, not the numbers: -120 here falls between memWZErr (-111) and
  // userCanceledErr (-128) of the general group. Search the whole enum before adding a code, since
  // two names with one value compile silently.
  dirNFErr = -120,
  tmwdoErr = -121,
  badMovErr = -122,
  wrgVolTypErr = -123,
  volGoneErr = -124,
  notAFileErr = -1302,
  diffVolErr = -1303,
  fsDataTooBigErr = -1310,
  errFSBadFSRef = -1401,
  errFSNotAFolder = -1407,
  errFSRefsDifferent = -1420,
  pathTooLongErr = -2110,
  afpAccessDenied = -5000,
  afpObjectTypeErr = -5025,

  // Resource Manager
  resNotFound = -192,
  resFNotFound = -193,
  addResFailed = -194,
  rmvResFailed = -196,
  mapReadErr = -199,

  // QuickTime graphics importers
  cantFindHandler = -2003,
  // Movie Toolbox (the Media layer)
  invalidMedia = -2008,
  invalidTrack = -2009,
  invalidMovie = -2010,
  progressProcAborted = -2019,
  badTrackIndex = -2028,
  invalidSampleDescIndex = -2039,
  invalidSampleDescription = -2041,
  noMovieFound = -2048,

  // Gestalt, Process Manager
  gestaltUndefSelectorErr = -5551,
  procNotFound = -600,

  // Apple events
  errAECoercionFail = -1700,
  errAEDescNotFound = -1701,
  errAEEventNotHandled = -1708,
  errAEHandlerNotFound = -1717,
  errAEIllegalIndex = -1719,
  errAENoSuchObject = -1728,

  // Carbon events
  eventAlreadyPostedErr = -9860,
  eventTargetBusyErr = -9861,
  eventClassInvalidErr = -9862,
  eventClassIncorrectErr = -9864,
  eventHandlerAlreadyInstalledErr = -9866,
  eventInternalErr = -9868,
  eventKindIncorrectErr = -9869,
  eventParameterNotFoundErr = -9870,
  // In Carbon a handler returns this to pass the event on to the next handler, so it is an
  // ordinary answer there.
  eventNotHandledErr = -9874,
  eventLoopTimedOutErr = -9875,
  eventLoopQuitErr = -9876,

  // Window Manager and Menu Manager
  windowWrongStateErr = -5615,
  menuNotFoundErr = -5620,
  menuItemNotFoundErr = -5622,

  // Interface Builder nibs
  kIBCarbonRuntimeCantFindNibFile = -10960,
  kIBCarbonRuntimeObjectNotOfRequestedType = -10961,
  kIBCarbonRuntimeCantFindObject = -10962,
};
