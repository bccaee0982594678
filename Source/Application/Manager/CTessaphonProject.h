// The program's project manager: the layout of the project file, the documents a load creates, the
// questions about missing audio files and plug-ins, and the emptying of the workspace.
//
// The file (type "TPpj", creator "Tph+", ".prj") is a chunk stream: "TPpj" with N, the number of
// clients listed; then one chunk per client in the list's order, named by the client's ID code and
// holding its project data (a zero byte after an odd body, so that every length is even); then "PrjC",
// the application's closing data (application command 1248 with the file), padded the same way.
//
// Loading (application command 1244 first) reads N chunks from the first one after "TPpj":
//   1, 3, 5, 6, 8  a new editor, audio input, input recorder, VST or Audio Unit instrument reads the body
//                  and is registered with the document manager (application command 1242 with it);
//   "Tph+"         the application reads the body (application command 1243 with the stream);
//   7              the Batch Processor's document reads the body (application command 1250 with the stream;
//                  a body it refuses is reported and the load goes on);
//   other codes    skipped.
// Each reader sees only the body of its chunk: reading past it fails as the end of a file does. A
// document that names a missing audio file (2403) asks Skip / Abort / Replace (list 1002 items 6, 5, 9):
// Skip drops the document, Replace drops it and asks for an audio file (application command 1201), Abort
// ends the load with -128. A missing plug-in (-9372 VST, -9371 Audio Unit; also the answer of a kind that
// cannot be made here) warns with list 12011 item 7 or 9: OK drops the document and the load goes on,
// Cancel ends it with -128. Any other code ends the load; the document being read is deleted and those
// already loaded stay. A chunk whose length runs past the end of the file, or fewer chunks than N, end
// the load with -39. Only a load whose every chunk was read reads "PrjC" (application command 1247).
//
// DoCloseAll sends the application 1708, 1731, 1661, 1662, 1206 and 1246 in this order and answers 0.
// A project that has a file always counts as modified.
//
// Threads: main thread only.
#pragma once

#include "Core/Projects/CProjectManager.h"
#include "System/MacTypes.h"

enum : SInt32 {
  kProjectClosingChunk = 'PrjC',
  kProjectHeaderChunk = 'TPpj',
  kApplicationClientID = 'Tph+',
  kBatchProcessorClientID = 7
};

// The application commands a project sends.
enum : SInt32 {
  kAppCmd_OpenAudioFileDialog = 1201,
  kAppCmd_CloseAllDocuments = 1206,
  kAppCmd_RegisterLoadedDocument = 1242,
  kAppCmd_ReadAppProjectData = 1243,
  kAppCmd_HideAppWindows = 1244,
  kAppCmd_ClearMasterEffects = 1246,
  kAppCmd_ProjectLoadEnd = 1247,
  kAppCmd_ProjectSaveEnd = 1248,
  kAppCmd_ReadBatchProjectData = 1250,
  kAppCmd_ClearBatchList = 1661,
  kAppCmd_HideBatchWindow = 1662,
  kAppCmd_ClearPlayList = 1708,
  kAppCmd_HidePlayListWindow = 1731
};

class CTessaphonProject : public CProjectManager {
public:
  // The project file type is "TPpj".
  CTessaphonProject();
  ~CTessaphonProject() override;

  // Disposes the project manager there is, makes a new one the single instance; a failure shows its
  // alert and is the answer.
  static SInt16 CreateProjectManagerStaticInstance();

  Boolean IsProjectDirty() override;
  SInt32 DoCloseAll() override;
  // A failure is shown (the code's own text, else list 12019 item 3) and answered.
  SInt32 DoSaveSelf() override;
  SInt32 DoLoadSelf() override;
};
