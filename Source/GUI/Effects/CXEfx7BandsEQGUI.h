// The pane of the seven-band graphic equaliser (CEfx7BandsEQ) in a slot's window and in the offline-effect
// sheet. Placeholder and kind 'e7eq' 6100 of the nib windows "CXEfx7BandsEQ2GUI" (slots, sheets on files of
// two channels) and "CXEfx7BandsEQ1GUI" (sheets on files of one channel: the left faders only), nib "Effx".
// For band k (0 to 6):
//
//   'PctS' 4000 + k  the left band's fader, -18 to +18 dB, its field 'flEc' 5000 + k and its label 'stTW'
//                    6000 + k; sends 143 {0, k, the value in dB}
//   'PctS' 4010 + k  the right band's, field 5010 + k, label 6010 + k; sends 143 {1, k, the value}
//   'tBtn' 4200      the channel link: sends 142 with its value, the sender not told
//   'cBtn' 4400      reset: sends 115
//   the bypass toggle, the backdrops (panels 2000 to 2002) and the gain strip of CXKnobPaneParts
// The faders and the reset send every GUI told, this one too. A label reads the band's centre at the
// effect's rate: below 1000 Hz the whole hertz and "Hz" (60Hz, 150Hz, 400Hz), from there the whole
// kilohertz and "kHz" (1kHz, 2kHz for 2400 Hz, 6kHz, 15kHz). The effect's 143 moves the fader of its
// channel (0 or 1; others ignored) and band, its 142 the link toggle, its 115 every fader and the link.
// Without an effect nothing is sent. A control the nib lacks is left out. Main thread only.
#pragma once

#include <array>
#include <string>

#include "GUI/Effects/CXKnobPaneParts.h"

class CEfx7BandsEQ;
class CXButton;
class CXPictureSlider;
class CXToggleButton;

enum : OSType { kCXEfx7BandsEQKind = 'e7eq' };
enum : SInt32 {
  kCXEfx7BandsEQPane = 6100,
  kCXEfx7BandsEQLeftFader = 4000,  // + band; the right ones + 10
  kCXEfx7BandsEQRightFader = 4010,
  kCXEfx7BandsEQField = 5000,  // + the fader's offset
  kCXEfx7BandsEQLabel = 6000,
  kCXEfx7BandsEQLink = 4200,
};

// The label of a band's centre frequency (see above); "" for a frequency that is not finite or below 0.
std::string CXEqualizerBandLabel(double inFrequency);

class CXEfx7BandsEQGUI : public CXKnobPaneGUI {
public:
  static constexpr size_t kBands = 7;

  explicit CXEfx7BandsEQGUI(HIViewRef inView);
  ~CXEfx7BandsEQGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfx7BandsEQKind, kCXEfx7BandsEQKind}; }

  // The view's step; "nilP" without the nib pane; its subviews moved into this pane; the controls made.
  // Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no graphic equaliser; else, hearing nothing meanwhile, the bypass and
  // link toggles at the effect's flags, every fader at its band's gain with its label, and the gain strip
  // bound. Letting go 0.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // Every fader and the link at the effect's values (hearing nothing meanwhile), then the base's redraw.
  SInt16 DoUpdateAllParameters() override;

  // Channel 0 (left) or 1's fader of the band; null where the nib has none.
  CXPictureSlider* GetFader(size_t inChannel, size_t inBand) const { return mFaders.at(inChannel).at(inBand); }
  CXToggleButton* GetLinkToggle() const { return mLink; }
  CXButton* GetResetButton() const { return mReset; }

protected:
  bool HasItsEffect() const override { return GetEqualizer() != nullptr; }

private:
  CEfx7BandsEQ* GetEqualizer() const;
  void ShowEffectValues(CEfx7BandsEQ& inEffect);

  std::array<std::array<CXPictureSlider*, kBands>, 2> mFaders{};  // subviews
  CXToggleButton* mLink = nullptr;
  CXButton* mReset = nullptr;
};
