// The points of a slider's or a scroll bar's parts as Qt's style places them, for the suites that drive the
// layer's standard controls with the user's script (the layer's tests and those of the views made of them).
#pragma once

#include <QAbstractSlider>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include "Toolbox/Controls.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

// The point of a slider's or scroll bar's sub-control, in the control's coordinates.
inline HIPoint PointOf(ControlRef inControl, QStyle::SubControl inPart, double inAlong = 0.5) {
  auto* slider = qobject_cast<QAbstractSlider*>(platform::toolbox::WidgetOf(inControl));
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.singleStep = slider->singleStep();
  option.pageStep = slider->pageStep();
  option.subControls = QStyle::SC_All;
  const bool isScrollBar = qobject_cast<QScrollBar*>(slider) != nullptr;
  const QRect r = slider->style()->subControlRect(isScrollBar ? QStyle::CC_ScrollBar : QStyle::CC_Slider, &option,
                                                  inPart, slider);
  return CGPointMake(static_cast<CGFloat>(r.left() + r.width() * inAlong), static_cast<CGFloat>(r.center().y()));
}
