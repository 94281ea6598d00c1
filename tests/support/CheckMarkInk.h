#pragma once

// Where a check box's mark has ink: the pixels that differ between pictures of the checked and the unchecked box.
// A check mark's right arm reaches well above its left arm, where the letter a symbol font's code point gives on
// a font without that mapping (a "ü") has two dots at one height.
#include <algorithm>

#include <QImage>

namespace TestSupport {

struct CheckMarkInk {
    int left = 0, right = -1, top = 0, bottom = -1;
    int leftArmTop = 0;  // the highest ink in the mark's left third
    int rightArmTop = 0; // the highest ink in its right third
};

inline CheckMarkInk MeasureCheckMark(const QImage& checked, const QImage& unchecked)
{
    CheckMarkInk ink;
    ink.left = checked.width();
    ink.top = checked.height();
    for (int y = 0; y < checked.height(); ++y) {
        for (int x = 0; x < checked.width(); ++x) {
            if (checked.pixel(x, y) == unchecked.pixel(x, y))
                continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    const int third = std::max(1, (ink.right - ink.left + 1) / 3);
    const auto topInk = [&](int from, int to) {
        for (int y = ink.top; y <= ink.bottom; ++y)
            for (int x = from; x <= to; ++x)
                if (checked.pixel(x, y) != unchecked.pixel(x, y))
                    return y;
        return ink.bottom;
    };
    ink.leftArmTop = topInk(ink.left, ink.left + third - 1);
    ink.rightArmTop = topInk(ink.right - third + 1, ink.right);
    return ink;
}

} // namespace TestSupport
