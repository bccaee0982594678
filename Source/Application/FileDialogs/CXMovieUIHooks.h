// The program's answers to the Media layer: the export chooser, a put-file dialog with the offered
// formats in its pop-up and the bit rate in a custom area (dialog-item list 12020), and the progress of
// conversions in the program's progress window, whose Cancel stops them. The program installs its single
// instance at start-up (InstallProgramHooks). Main thread only.
#pragma once

#include <string>

#include "Core/Progress/CProgressBarUser.h"
#include "Media/MediaUIHooks.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Navigation.h"

enum : SInt16 { kMovieExportSettingsList = 12020 };
inline constexpr ControlID kMovieExportBitRateControl{'MvEx', 1};  // the bit rate in kbit/s

class CXMovieUIHooks : public MovieUIHooks, public CProgressBarUser {
public:
  CXMovieUIHooks() = default;
  ~CXMovieUIHooks() override;

  // The application-modal put-file dialog, opened in the movie's folder with its name and the first
  // format's extension; choosing a format gives the name that format's extension. False when the user
  // cancels or the dialog cannot be shown.
  bool ChooseExport(const MovieExportOffer& inOffer, MovieExportChoice& outChoice) override;
  // The default progress display, abortable, titled by the kind of conversion, the file's name as its text.
  void ProgressBegin(MovieConversionKind inKind, const std::string& inName) override;
  bool Progress(float inFraction) override;
  void ProgressEnd() override;

  // Installs the program's single instance as the Media layer's hooks (again: nothing changes).
  static void InstallProgramHooks();

  // The bit rate the custom area's text asks for, in bits per second: whole kbit/s from 8 to 640, else
  // the format's default.
  static UInt32 BitRateOfText(const std::string& inText, UInt32 inDefault);
};
