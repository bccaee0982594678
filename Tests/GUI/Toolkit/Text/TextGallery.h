// The text views and numeric fields as the screenshots show them, in the test nib's "Text Gallery"
// (520 x 260) on the program's dark surface #26262A, 12-px margins, 28-px rows 6 px apart:
//   row 1 (y 12): text controls on the white field with its frame (112 wide), on the readout image (72) and
//                 transparent (112);
//   row 2 (y 52): a caption and a colour caption on the accent;
//   row 3 (y 86): a float field at its minimum text and one at its maximum (72), a milliseconds field at its
//                 minimum and one at its maximum (112), the MIDI channel field at 1 (72);
//   row 4 (y 128): the MIDI channel field at ALL (72);
//   row 5 (y 182): the nib's integer field with its press buttons, and a float field with the little arrows
//                 16 wide 2 px right of it.
// Usable on the headless and the desktop host (it calls no TBTest). The application's text styles must be
// installed; the caller deletes the window.
#pragma once

#include <vector>

#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMidiChannelEditCntrl.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXColorCaption.h"
#include "GUI/Toolkit/Views/PictureGallery.h"

namespace toolkit_test {

struct TextGallery {
  CXWindow* window = nullptr;
  CXTestView* surface = nullptr;
  std::vector<CXTextControl*> texts;     // white field, image, transparent
  std::vector<CXCaption*> captions;      // caption, colour caption
  std::vector<CXEditNumCntrl*> fields;   // float min, float max, ms min, ms max, MIDI 1, MIDI ALL, nib field, arrows field
  ControlRef arrows = nullptr;
};

inline void FillText(Str255 outText, const char* inText) {
  outText[0] = static_cast<UInt8>(std::strlen(inText));
  std::memcpy(outText + 1, inText, outText[0]);
}

template <class T>
T* MakeField(HIViewRef inParent, const HIRect& inFrame) {
  // The readouts: the white field, the text-traits record of dark right-aligned numbers, 7 px down.
  CXEditNumCntrlPrms prms(0, nullptr, 1102, 7, kCXTextClickDragOrDoubleClick, 0, 0, 0, 0, kCXEditNumCursorAbove,
                          kCXEditNumCursorBelow);
  T* field = nullptr;
  CXViewCreator<T, CXEditNumCntrlPrms>::Create(nullptr, T::GetClassID(), &prms, inFrame, inParent, &field, nullptr);
  return field;
}

// Null members when a window or a view cannot be made.
inline TextGallery MakeTextGallery() {
  TextGallery gallery;
  gallery.window = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Text Gallery"));
  if (gallery.window->GetWindowRef() == nullptr) return gallery;
  HIViewRef content = gallery.window->GetRootControl();
  gallery.surface = MakeSurface(content, CGRectMake(0, 0, 520, 260), 0x26262A, nullptr);
  if (gallery.surface == nullptr) return gallery;
  HIViewSetZOrder(gallery.surface->GetViewRef(), kHIViewZOrderBelow, nullptr);  // behind the nib's views
  HIViewRef surface = gallery.surface->GetViewRef();

  struct TextCase {
    HIRect frame;
    const char* image;
    SInt32 style;
    SInt32 offset;
    UInt8 transparent;
    const char* text;
  };
  const TextCase texts[] = {
      {CGRectMake(12, 12, 112, 28), "", 214, 10, 0, "Region 1"},
      {CGRectMake(130, 12, 72, 28), "FieldLight.png", 201, 10, 0, "-6.0 dB"},
      {CGRectMake(208, 12, 112, 28), "", 134, 9, 1, "Master"},
  };
  for (const TextCase& t : texts) {
    Str255 image = {0};
    FillText(image, t.image);
    CXTextControlPrms prms(0, image, t.style, t.offset, kCXTextDoubleClickOnly, kCXImageKindPNG, t.transparent);
    CXTextControl* control = nullptr;
    CXTextControl::Create(nullptr, &prms, t.frame, surface, &control, nullptr);
    if (control == nullptr) continue;
    CFStringRef text = CFStringCreateWithCString(nullptr, t.text, kCFStringEncodingUTF8);
    control->SetDescriptor(text);
    CFRelease(text);
    gallery.texts.push_back(control);
  }

  CXCaptionPrms caption;
  FillText(caption.mDescriptor, "Input gain");
  caption.mTextTraitsID = 1100;
  caption.mBaselineOffset = 5;
  CXCaption* plain = nullptr;
  CXCaption::Create(nullptr, &caption, CGRectMake(12, 52, 100, 20), surface, &plain, nullptr);
  if (plain != nullptr) gallery.captions.push_back(plain);
  CXColorCaptionPrms colour;
  FillText(colour.mDescriptor, " Loop 1");
  colour.mTextTraitsID = 1100;
  colour.mBaselineOffset = 5;
  colour.mUseBackColor = 1;
  colour.mRed = 0x3A3A;
  colour.mGreen = 0x7D7D;
  colour.mBlue = 0x7C7C;
  CXColorCaption* coloured = nullptr;
  CXColorCaption::Create(nullptr, &colour, CGRectMake(118, 52, 100, 20), surface, &coloured, nullptr);
  if (coloured != nullptr) gallery.captions.push_back(coloured);

  const Str255 minusInfinity = {4, '-', 'I', 'N', 'F'};
  auto* floatMin = MakeField<CXFloatEditCntrl>(surface, CGRectMake(12, 86, 72, 28));
  auto* floatMax = MakeField<CXFloatEditCntrl>(surface, CGRectMake(90, 86, 72, 28));
  auto* msMin = MakeField<CXMultiEditNumCntrl>(surface, CGRectMake(168, 86, 112, 28));
  auto* msMax = MakeField<CXMultiEditNumCntrl>(surface, CGRectMake(286, 86, 112, 28));
  auto* midiFirst = MakeField<CXMidiChannelEditCntrl>(surface, CGRectMake(404, 86, 72, 28));
  auto* midiAll = MakeField<CXMidiChannelEditCntrl>(surface, CGRectMake(12, 128, 72, 28));
  for (CXFloatEditCntrl* f : {floatMin, floatMax}) {
    if (f == nullptr) return gallery;
    f->UseMinValueSpecialStr(1, minusInfinity);
    f->SetMinMax(-10.0, 10.0);
  }
  floatMin->SetValue(-10.0, 0);
  floatMax->SetValue(10.0, 0);
  for (CXMultiEditNumCntrl* f : {msMin, msMax}) {
    if (f == nullptr) return gallery;
    f->SetMinMax(0, 359999999);
  }
  msMin->SetValue(0, 1);
  msMax->SetValue(359999999, 0);
  if (midiFirst == nullptr || midiAll == nullptr) return gallery;
  midiAll->SetMidiChannelCode(kCXMidiAllChannels);
  gallery.fields = {floatMin, floatMax, msMin, msMax, midiFirst, midiAll};

  // The nib's field with press buttons made in place of their placeholders, and a float field with the
  // nib's little arrows.
  SInt32 err = 0;
  CXEditNumCntrl* gain =
      CXViewCreator<CXEditNumCntrl, CXEditNumCntrlPrms>::Create(Find(gallery.window->GetWindowRef(), 'Enct', 1), nullptr, 1, &err);
  if (gain == nullptr) return gallery;
  gain->SetMinMax(-96, 12);
  gain->SetValue(-6, 0);
  if (gain->SetUpDwArrowsControl(Find(gallery.window->GetWindowRef(), 'pBtn', 1),
                                 Find(gallery.window->GetWindowRef(), 'pBtn', 2), nullptr) != 0) {
    return gallery;
  }
  const RGBColor glyph{0xE4E4, 0xE4E4, 0xE4E4};
  for (CXPressButton* button : {gain->GetUpButton(), gain->GetDownButton()}) {
    Str255 pressed = {0};
    Str255 normal = {0};
    FillText(pressed, "ButtonPressed.png");
    FillText(normal, "ButtonNormal.png");
    button->SetGraphics(pressed, normal, kCXImageKindPNG);
    button->SetTextColor(&glyph);
  }
  gain->GetUpButton()->SetDescriptor(CFSTR("+"));
  gain->GetDownButton()->SetDescriptor(CFSTR("-"));
  gallery.fields.push_back(gain);
  auto* rate = MakeField<CXFloatEditCntrl>(content, CGRectMake(132, 182, 72, 28));
  gallery.arrows = Find(gallery.window->GetWindowRef(), 'larr', 1);
  if (rate == nullptr || gallery.arrows == nullptr) return gallery;
  rate->Initialize(1, 1, 0, 0, 200, 0, 0.02);
  rate->SetMinMax(0.0, 48.0);
  rate->SetValue(44.1, 0);
  rate->SetLittleArrowsControl(gallery.arrows);
  gallery.fields.push_back(rate);
  return gallery;
}

}  // namespace toolkit_test
