// The Parameter View: one row per parameter of the unit's global list, its name at the left and a slider
// over the parameter's range at the right (1000 steps, linear). A move of the thumb sets the parameter
// (AudioUnitSetParameter) and tells the unit's other observers (AUParameterListenerNotify); a change told
// by anyone else moves the slider. The view takes its own size: 370 wide, 28 high a row and 8 above and
// below.
#include <cmath>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "PlugIns/AudioUnitViews/AudioUnitCarbonView.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"

namespace platform::au {
namespace {

constexpr SInt32 kSteps = 1000;
constexpr SInt16 kWidth = 370;
constexpr SInt16 kRowHeight = 28;
constexpr SInt16 kMargin = 8;
constexpr SInt16 kLabelLeft = 10, kLabelWidth = 140, kSliderLeft = 156, kSliderWidth = 200;

class ParameterView;

struct Row {
  ParameterView* view = nullptr;
  AudioUnitParameterID id = 0;
  Float32 minimum = 0;
  Float32 maximum = 1;
  ControlRef slider = nullptr;  // retained
};

class ParameterView : public ViewBase {
public:
  ~ParameterView() override {
    if (mUnit != nullptr && mObserver != 0) RemoveParameterObserver(mUnit, mObserver);
    for (Row& row : mRows) {
      // The view may outlive the component: its sliders then call nothing.
      SetControlReference(row.slider, 0);
      CFRelease(row.slider);
    }
  }

  OSStatus CreateView(AudioUnit inUnit, WindowRef, ControlRef inParent, const Float32Point& inLocation,
                      const Float32Point&, ControlRef* outControl) override {
    if (mPane != nullptr) return kAudioUnitErr_CannotDoInCurrentContext;  // one view per component
    std::vector<AudioUnitParameterID> ids;
    UInt32 size = 0;
    if (AudioUnitGetPropertyInfo(inUnit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0, &size, nullptr) ==
            noErr &&
        size >= sizeof(AudioUnitParameterID)) {
      ids.resize(size / sizeof(AudioUnitParameterID));
      if (OSStatus err = AudioUnitGetProperty(inUnit, kAudioUnitProperty_ParameterList, kAudioUnitScope_Global, 0,
                                              ids.data(), &size);
          err != noErr)
        return err;
      ids.resize(size / sizeof(AudioUnitParameterID));
    }
    const SInt16 height = SInt16(2 * kMargin + kRowHeight * SInt16(ids.size()));
    const Rect paneBounds{0, 0, height, kWidth};
    ControlRef pane = nullptr;
    if (OSStatus err = CreateUserPaneControl(nullptr, &paneBounds, kHIViewFeatureAllowsSubviews, &pane); err != noErr)
      return err;
    HIViewChangeFeatures(pane, kHIViewFeatureAllowsSubviews, 0);
    mRows.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
      AudioUnitParameterInfo info{};
      UInt32 infoSize = sizeof info;
      if (AudioUnitGetProperty(inUnit, kAudioUnitProperty_ParameterInfo, kAudioUnitScope_Global, ids[i], &info,
                               &infoSize) != noErr)
        continue;
      info.name[sizeof info.name - 1] = 0;
      const SInt16 top = SInt16(kMargin + kRowHeight * SInt16(i));
      const Rect labelBounds{SInt16(top + 4), kLabelLeft, SInt16(top + 22), SInt16(kLabelLeft + kLabelWidth)};
      CFStringRef name = CFStringCreateWithCString(nullptr, info.name, kCFStringEncodingUTF8);
      ControlRef label = nullptr;
      CreateStaticTextControl(nullptr, &labelBounds, name, nullptr, &label);
      if (name != nullptr) CFRelease(name);
      // A control made outside a window shows once it is in its parent and made visible there.
      if (label != nullptr) {
        HIViewAddSubview(pane, label);
        HIViewSetVisible(label, true);
      }
      const Rect sliderBounds{SInt16(top + 4), kSliderLeft, SInt16(top + 24), SInt16(kSliderLeft + kSliderWidth)};
      ControlRef slider = nullptr;
      if (CreateSliderControl(nullptr, &sliderBounds, 0, 0, kSteps, kControlSliderDoesNotPoint, 0, true, &Moved,
                              &slider) != noErr ||
          slider == nullptr)
        continue;
      HIViewAddSubview(pane, slider);
      HIViewSetVisible(slider, true);
      CFRetain(slider);
      mRows.push_back(Row{this, ids[i], info.minValue, info.maxValue, slider});
    }
    // The rows stand still from here on: each slider points at its own.
    for (Row& row : mRows) SetControlReference(row.slider, SRefCon(&row));
    mUnit = inUnit;
    mPane = pane;
    Show(kAUParameterListener_AnyParameter);
    mObserver = AddParameterObserver(inUnit, &Told, this);
    if (OSStatus err = HIViewAddSubview(inParent, pane); err != noErr) return err;
    const HIRect frame{{inLocation.x, inLocation.y}, {Float32(kWidth), Float32(height)}};
    HIViewSetFrame(pane, &frame);
    HIViewSetVisible(pane, true);
    *outControl = pane;
    return noErr;
  }

private:
  // The slider's thumb moved (or its keys changed it): the parameter set and told.
  static void Moved(ControlRef inSlider, ControlPartCode) {
    auto* row = reinterpret_cast<Row*>(GetControlReference(inSlider));
    if (row == nullptr) return;
    row->view->Set(*row);
  }
  static void Told(void* inContext, AudioUnit, AudioUnitParameterID inParameter) {
    static_cast<ParameterView*>(inContext)->Show(inParameter);
  }

  void Set(const Row& inRow) {
    if (mShowing) return;
    const double fraction = double(GetControl32BitValue(inRow.slider)) / kSteps;
    const Float32 value = Float32(inRow.minimum + fraction * (double(inRow.maximum) - inRow.minimum));
    if (AudioUnitSetParameter(mUnit, inRow.id, kAudioUnitScope_Global, 0, value, 0) != noErr) return;
    const AudioUnitParameter changed{mUnit, inRow.id, kAudioUnitScope_Global, 0};
    mSetting = true;
    AUParameterListenerNotify(nullptr, nullptr, &changed);
    mSetting = false;
  }

  // The sliders of the parameter (every one for kAUParameterListener_AnyParameter) at the unit's values.
  void Show(AudioUnitParameterID inParameter) {
    if (mSetting) return;  // our own change, already shown
    mShowing = true;
    for (Row& row : mRows) {
      if (inParameter != kAUParameterListener_AnyParameter && inParameter != row.id) continue;
      Float32 value = 0;
      if (AudioUnitGetParameter(mUnit, row.id, kAudioUnitScope_Global, 0, &value) != noErr) continue;
      const double span = double(row.maximum) - row.minimum;
      const double fraction = span > 0 ? (double(value) - row.minimum) / span : 0.0;
      SetControl32BitValue(row.slider, SInt32(std::lround(std::fmin(1.0, std::fmax(0.0, fraction)) * kSteps)));
    }
    mShowing = false;
  }

  AudioUnit mUnit = nullptr;
  ControlRef mPane = nullptr;  // the parent's tree owns it
  std::vector<Row> mRows;
  int mObserver = 0;
  bool mShowing = false;
  bool mSetting = false;
};

}  // namespace

std::unique_ptr<ViewBase> MakeParameterView() { return std::make_unique<ParameterView>(); }

}  // namespace platform::au
