/*
 * Shows a recorder's file, format and times, and passes its buttons' clicks on as commands.
 * Notices from the recorder arrive in ListenFromManager, which calls the matching update; binding
 * a recorder refreshes everything through DoUpdateFileInfo. The updates share two pieces of state:
 * the tick of the last disk question, which limits how often the disk is asked, and the last
 * marker's position, from which the partial time counts. Each update runs inside the Update
 * helper, which turns a missing recorder or a thrown LException into a return code.
 */
#include "GUI/Mixer/CXAudioRecorderGUI.h"

#include <algorithm>
#include <string>

#include "AudioEngine/CAudioRecorder.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "System/Ticks.h"
#include "Toolbox/HITheme.h"
#include "Toolbox/MacWindows.h"

// A tick is about a sixtieth of a second, so this is roughly two seconds. The extern declaration
// in the header gives the constant external linkage.
const UInt32 gXHDSpacePollTime = 120;

static_assert(SInt32{kRecorderGUIMsg_FileInfo} == SInt32{kRecorderMsg_FileChanged}, "the recorder tells its file's change as 191");

namespace {

constexpr SInt32 kFieldMaximum = 2147483647;
const RGBColor kCXAudioRecorderGUITextColor{0xFF00, 0xFF00, 0xFF00};

// The items of the format line's list.
enum : SInt16 {
  kTextAIFF = 1,
  kTextWAVE,
  kTextSDII,
  kTextUnknownFormat,
  kTextStereo,
  kTextMonoLeft,
  kTextMonoRight,
  kTextMono,
  kTextChannels,
  kTextFloatBits,
  kTextBits,
  kTextHertz,
};

void Append(std::string& ioLine, SInt16 inItem) {
  Str255 text = {};
  // A text that cannot be read adds nothing, and the rest of the line is still built.
  if (CResourceUtilities::GetStringByID(kCXRecorderTexts, inItem, text) != 0) return;
  // A Pascal string holds its length in byte 0 and its characters from byte 1.
  ioLine.append(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Milliseconds of frames at the rate, truncated and held to the fields' range.
SInt32 Milliseconds(double inFrames, double inRate) {
  const double ms = inFrames * 1000.0 / inRate;
  // Written as a negation so that NaN gives 0 too, along with zero and negative times.
  if (!(ms > 0)) return 0;
  // The bound is tested before the cast, because converting a double outside the integer's range
  // is undefined. For example, 22050 frames at 48000 give 459.375, shown as 459.
  return ms >= double(kFieldMaximum) ? kFieldMaximum : static_cast<SInt32>(ms);
}

void ShowTime(CXMultiEditNumCntrl* inField, SInt32 inValue) {
  if (inField != nullptr) inField->SetValue(inValue, 0);
}

CXMultiEditNumCntrl* TimeField(ControlRef inRoot, SInt32 inID) {
  auto* field = CXCreateInPlaceOf<CXMultiEditNumCntrl, CXMultiEditNumCntrlPrms>(inRoot, kCXMultiEditNumCntrlKind, inID);
  if (field == nullptr) return nullptr;
  // The field's maximum is the same limit that Milliseconds holds its results to.
  field->SetMaxValue(kFieldMaximum);
  field->SetValue(1, 0);
  return field;
}

CXTextControl* StatusText(ControlRef inRoot, SInt32 inID, UInt32 inVerticalFlush, UInt32 inMaxLines) {
  auto* text = CXCreateInPlaceOf<CXTextControl, CXTextControlPrms>(inRoot, kCXTextControlKind, inID);
  if (text == nullptr) return nullptr;
  HIThemeTextInfo info{};
  // The current settings are read first, so that those not changed below keep their values.
  text->GetTextThemeInfo(&info);
  info.horizontalFlush = kHIThemeTextHorizontalFlushLeft;
  info.verticalFlush = inVerticalFlush;
  info.truncationMaxLines = inMaxLines;
  text->SetTextThemeInfo(&info);
  text->SetTextColor(&kCXAudioRecorderGUITextColor);
  return text;
}

WindowRef WindowOf(CXButton* inButton) {
  return inButton != nullptr ? GetControlOwner(inButton->GetViewRef()) : nullptr;
}

// Runs an update: "nilP" without a recorder, a thrown code the answer.
template <class TUpdate>
SInt16 Update(CAudioRecorder* inRecorder, TUpdate&& inUpdate) {
  // An update that returns early, such as at a rate of 0, still answers 0; a missing recorder is
  // an error.
  if (inRecorder == nullptr) return static_cast<SInt16>(err_NilPointer);
  try {
    inUpdate(*inRecorder);
    return 0;
  } catch (const LException& error) {
    return static_cast<SInt16>(error.GetErrorCode());
  }
}

}  // namespace

CFStringRef CXCopyRecordingFormatLine(SInt16 inFormatID, UInt16 inChannels, SInt16 inStereoMonoID, UInt16 inBits,
                                      bool inFloats, double inSampleRate) {
  // Built from left to right as file type, channels, bits and rate. Format 2 with one channel, the
  // left setting, 24 bits and 44100 gives "WAVE - Mono L - 24 Bits - 44100 Hz".
  std::string line;
  switch (inFormatID) {
    case 1: Append(line, kTextAIFF); break;
    case 2: Append(line, kTextWAVE); break;
    case 3: Append(line, kTextSDII); break;
    default: Append(line, kTextUnknownFormat); break;
  }
  if (inChannels == 1) {
    // The stereo/mono setting matters for one channel alone; two channels read as stereo whatever
    // it says.
    Append(line, inStereoMonoID == kRecorderMonoStereo_Left    ? kTextMonoLeft
                 : inStereoMonoID == kRecorderMonoStereo_Right ? kTextMonoRight
                                                               : kTextMono);
  } else if (inChannels == 2) {
    Append(line, kTextStereo);
  } else {
    line += std::to_string(inChannels);
    Append(line, kTextChannels);
  }
  line += std::to_string(inBits);
  // The float flag counts only at 32 bits.
  Append(line, inBits == 32 && inFloats ? kTextFloatBits : kTextBits);
  // Clamped to the range of UInt32 before the cast, which then drops the fraction.
  const double rate = std::clamp(inSampleRate, 0.0, 4294967295.0);
  line += std::to_string(static_cast<UInt32>(rate));
  Append(line, kTextHertz);
  // The bytes are read as Mac Roman. The result can be null, which DoUpdateFileInfo checks for.
  return CFStringCreateWithCString(kCFAllocatorDefault, line.c_str(), kCFStringEncodingMacRoman);
}

CXAudioRecorderGUI::CXAudioRecorderGUI() = default;

CXAudioRecorderGUI::~CXAudioRecorderGUI() { SetManager(nullptr); }

// Null both without a manager and for a manager that is no recorder, so callers test the result
// before using it.
CAudioRecorder* CXAudioRecorderGUI::GetAudioRecorder() const { return dynamic_cast<CAudioRecorder*>(mManager); }

SInt32 CXAudioRecorderGUI::FinishCreate(ControlRef inRoot) {
  return CXReportFailures(" CXAudioRecorderGUI::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    if (CXToggleButton* onOff = CXMakePaneToggle(inRoot, kCXRecorderOnOffID, this)) {
      // The switch is optional, unlike the toggles of the input and master controllers, whose
      // absence is a failure.
      onOff->SetValueMessage(kAudioGenCmd_TurnOn);
      SetOnOffBtnGUI(onOff);
    }
    // The ids of these three buttons are also the messages that the listener's switch looks for.
    mMonitorButton = CXMakePaneToggle(inRoot, kCXRecorderMonitorID, this);
    mNewFileButton = CXMakePaneButton(inRoot, kCXRecorderNewFileID, this);
    mNextFileButton = CXMakePaneButton(inRoot, kCXRecorderNextFileID, this);
    mPathText = StatusText(inRoot, kCXRecorderPathID, kHIThemeTextVerticalFlushTop, 2);
    mInfoText = StatusText(inRoot, kCXRecorderInfoID, kHIThemeTextVerticalFlushTop, 2);
    mTotalTime = TimeField(inRoot, kCXRecorderTotalTimeID);
    mPartialTime = TimeField(inRoot, kCXRecorderPartialTimeID);
    mRemainingTime = TimeField(inRoot, kCXRecorderRemainingTimeID);
    return 0;
  });
}

SInt16 CXAudioRecorderGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CAudioRecorder* recorder = GetAudioRecorder();
  switch (inMessage) {
    case kAudioGenCmd_TurnOn:
      // Consumed here: no command goes out, and the base class does not see the message.
      return 0;
    case kCXRecorderNewFileID:
      if (recorder != nullptr) recorder->DoNewFile(WindowOf(mNewFileButton));
      return 0;
    case kCXRecorderNextFileID:
      if (recorder == nullptr) return 0;
      // The stop must come first, so that the running recording ends before the file changes. It
      // is also told to this object, and that notice sets the marker position back to 0, so the
      // next file's partial time counts from its start.
      recorder->DoCommand(mGUIID, kTransportCmd_Stop, nullptr, true, true);
      recorder->DoCommand(mGUIID, kRecorderCmd_NextFile, nullptr, true, false);
      if (WindowRef window = WindowOf(mNextFileButton)) SelectWindow(window);
      return 0;
    case kCXRecorderMonitorID: {
      if (recorder == nullptr || mMonitorButton == nullptr) return 0;
      UInt8 on = mMonitorButton->GetValue() != 0 ? 1 : 0;
      recorder->DoCommand(mGUIID, kRecorderCmd_SetMonitorOn, &on, true, false);
      return 0;
    }
    default:
      return CAudioGeneratorGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXAudioRecorderGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kTransportCmd_Stop:
      // Reset before the base class handles the stop.
      mLastMarkerPosition = 0;
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
    case kRecorderGUIMsg_FileInfo:
      return DoUpdateFileInfo();
    case kRecorderGUIMsg_FreeSpace:
      // Not forced, so the notice may leave the field as it is when the disk was asked recently.
      return DoUpdateFreeHDSpace(0);
    case kRecorderGUIMsg_PartialTime:
      return DoUpdatePartialRecTime();
    case kRecorderGUIMsg_TotalTime:
      return inParam != nullptr ? DoUpdateTotalRecTime(*static_cast<const UInt32*>(inParam)) : 0;
    case kRecorderCmd_SetMonitorOn:
      // The recorder's command carries one byte.
      if (GetAudioRecorder() != nullptr && mMonitorButton != nullptr && inParam != nullptr) {
        const bool wasReceiving = IsReceiving();
        // Keeps the button's change from coming back as a click and sending the monitor command
        // again. The earlier state is restored, so a caller that had already stopped receiving
        // stays quiet.
        StopReceiving();
        mMonitorButton->SetValue(*static_cast<const UInt8*>(inParam) != 0 ? 1 : 0, 0);
        if (wasReceiving) StartReceiving();
      }
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
    case kCmdAddPositionMarker:
      // Only the position is kept, not the pointer. The partial time field changes at its next
      // update.
      if (inParam != nullptr) mLastMarkerPosition = static_cast<const MarkerPositionParams*>(inParam)->position;
      return 0;
    default:
      return CAudioGeneratorGUI::ListenFromManager(inMessage, inParam);
  }
}

SInt16 CXAudioRecorderGUI::SetManagerSelf() { return DoUpdateFileInfo(); }

SInt16 CXAudioRecorderGUI::DoUpdateTotalRecTime(UInt32 inFramesRecorded) {
  return Update(GetAudioRecorder(), [&](CAudioRecorder& recorder) {
    const double rate = recorder.GetSamplingFreq();
    // The rate is a divisor below, so 0 must stop here. This exit also skips the disk question.
    if (rate == 0 || mTotalTime == nullptr) return;
    ShowTime(mTotalTime, Milliseconds(inFramesRecorded, rate));
    // The result is ignored: a failure there does not turn the total time's update into one.
    DoUpdateFreeHDSpace(0);
  });
}

SInt16 CXAudioRecorderGUI::DoUpdatePartialRecTime() {
  return Update(GetAudioRecorder(), [&](CAudioRecorder& recorder) {
    const double rate = recorder.GetSamplingFreq();
    if (rate == 0 || mPartialTime == nullptr) return;
    const double position = recorder.GetCurrentWritingPosition();
    // Frames since the marker, in milliseconds: at 44100, position 88200 and marker 44100 give
    // 2000 - 1000 = 1000. A position before the marker gives a negative value, shown as 0.
    const double since = position * 1000.0 / rate - double(mLastMarkerPosition) * 1000.0 / rate;
    // The value is already in milliseconds, so a rate of 1000 leaves it unchanged and adds just
    // the truncation and the limits.
    ShowTime(mPartialTime, Milliseconds(since, 1000.0));
  });
}

SInt16 CXAudioRecorderGUI::DoUpdateFreeHDSpace(UInt8 inForce) {
  return Update(GetAudioRecorder(), [&](CAudioRecorder& recorder) {
    const double rate = recorder.GetSamplingFreq();
    if (rate == 0 || mRemainingTime == nullptr) return;
    const UInt32 now = TickCount();
    // The unsigned difference stays right when the tick counter wraps: now 10 and last check
    // 4294967286 give 20.
    if (inForce == 0 && now - mLastDiskCheck < gXHDSpacePollTime) return;
    UInt64 free = 0, total = 0;
    if (recorder.GetCurrentHDFreeSpace(&free, &total) == 0) {
      // Bytes recorded in a second: 3 bytes at 48000 on 2 channels make 288000.
      const double perSecond =
          std::max(0.0, double(recorder.GetNumOfBytesPerSample()) * rate * double(recorder.GetNumOfChannels()));
      // Free bytes stand in for frames and bytes per second for the rate: 2880000000 free at
      // 288000 give 10000000 ms. A rate of 0 bytes shows 0 and avoids the division.
      ShowTime(mRemainingTime, perSecond == 0 ? 0 : Milliseconds(double(free), perSecond));
    }
    // Noted even after a failed question, which leaves the old time showing, so a failing disk is
    // not asked again at each notice.
    mLastDiskCheck = now;
  });
}

SInt16 CXAudioRecorderGUI::DoUpdateFileInfo() {
  return Update(GetAudioRecorder(), [&](CAudioRecorder& recorder) {
    if (mPathText != nullptr) {
      if (CFStringRef path = recorder.GetFullPathName()) {
        mPathText->SetDescriptor(path);
        // The string is this method's to release once the text control has been given it.
        CFRelease(path);
      }
    }
    if (mInfoText != nullptr) {
      CFStringRef line = CXCopyRecordingFormatLine(recorder.GetAudioFormatID(), recorder.GetNumOfChannels(),
                                                   CAudioRecorder::GetNewRecStereoMonoID(),
                                                   recorder.GetNumOfBitsPerSample(), recorder.GetAre32BitsFloats(),
                                                   recorder.GetSamplingFreq());
      if (line != nullptr) {
        mInfoText->SetDescriptor(line);
        CFRelease(line);
      }
    }
    // The disk asked first and once: the total time's own question then finds it just asked.
    ThrowIfOSErr_(DoUpdateFreeHDSpace(1));
    // The inner updates catch their own exceptions and return codes. Throwing the code again stops
    // the remaining updates and makes it the answer of the outer one.
    ThrowIfOSErr_(DoUpdateTotalRecTime(recorder.GetNumOfFrames()));
    ThrowIfOSErr_(DoUpdatePartialRecTime());
  });
}
