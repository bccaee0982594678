// Core Foundation bundles. The main bundle is the program's folder that holds Resources/ (window
// layouts, string tables, images, Info.txt); plug-in bundles are shared objects loaded with dlopen.
#pragma once

#include "CoreFoundation/CFBase.h"

typedef SInt16 CFBundleRefNum;

CFTypeID CFBundleGetTypeID();

// The main bundle (not retained), or null when the program has none.
CFBundleRef CFBundleGetMainBundle();
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
// Resources/[subDirName/]resourceName[.resourceType], then the same inside each first-level folder of
// Resources/ in name order. Spaces in the names stand for '_' (file names carry no spaces). Null when
// nothing is found, and for a name or type holding '/' or a subfolder leading out of Resources/ ("..", an
// absolute path): those are refused, with a trace note, never joined.
CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName, CFStringRef resourceType,
                                 CFStringRef subDirName);

// The text of key in the table Resources/Strings/<tableName>.strings (null or empty: "Localizable";
// spaces in the name stand for '_'). A missing bundle, table or key gives value when it is not empty,
// else key. Always a new reference for the caller. Tables are read once and kept.
CFStringRef CFBundleCopyLocalizedString(CFBundleRef bundle, CFStringRef key, CFStringRef value, CFStringRef tableName);
#define CFCopyLocalizedString(key, comment) CFBundleCopyLocalizedString(CFBundleGetMainBundle(), (key), (key), nullptr)
#define CFCopyLocalizedStringFromTable(key, table, comment) \
  CFBundleCopyLocalizedString(CFBundleGetMainBundle(), (key), (key), (table))

// The main bundle's Resources/Info.txt ("key value" lines: CFBundleName, CFBundleSignature,
// CFBundleShortVersionString ...), as strings owned by the bundle. A plug-in's CFBundleName is its
// file name without the extension. Null when absent.
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);

// Plug-in bundles: a shared object "X.so", or a folder "X.vst" (any folder X.ext) that holds "X.so".
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
// dlopen(RTLD_NOW | RTLD_LOCAL); false on failure (the loader's message goes to the debug trace).
Boolean CFBundleLoadExecutable(CFBundleRef bundle);
Boolean CFBundleIsExecutableLoaded(CFBundleRef bundle);
void CFBundleUnloadExecutable(CFBundleRef bundle);
// dlsym, loading the executable first when needed. "main_macho" is looked up as "VSTPluginMain", then
// as "main".
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
// Bundles carry no resource maps here: -1, and closing does nothing.
CFBundleRefNum CFBundleOpenBundleResourceMap(CFBundleRef bundle);
void CFBundleCloseBundleResourceMap(CFBundleRef bundle, CFBundleRefNum refNum);
