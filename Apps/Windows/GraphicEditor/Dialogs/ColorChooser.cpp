/*
 * Carries a colour choice between the chooser structure and Qt's colour dialog. The constructor
 * loads the flags, start colour and custom colours into the dialog, the caller runs it, and Finish
 * writes the answer back through the stored reference, so the structure must outlive the chooser.
 */
#include "Dialogs/ColorChooser.h"

#include <QColorDialog>

namespace {

QColor FromColorRef(uint32_t colorRef, uint32_t alpha)
{
    // Red sits in the lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF), int(alpha));
}

uint32_t ToColorRef(const QColor& color)
{
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16);
}

} // namespace

AlphaColorChooser::AlphaColorChooser(CHOOSECOLORW& choose) : _choose(choose)
{
    _showsAlpha = (choose.Flags & CC_PREVENTFULLOPEN) == 0;
    const bool initial = (choose.Flags & CC_RGBINIT) != 0;
    const uint32_t alpha = initial ? choose.rgbResult >> 24 : 255;
    // With CC_RGBINIT, CC_PREVENTFULLOPEN and a colour of 0x80112233, this keeps 0x80 for Finish
    // to put back.
    _fixedAlpha = _showsAlpha || !initial ? 255 : alpha;

    _dialog = std::make_unique<QColorDialog>(choose.hwndOwner);
    QColorDialog::ColorDialogOptions options;
    if (_showsAlpha)
        options |= QColorDialog::ShowAlphaChannel;
    // Qt's own dialog: the system's native one has no alpha either.
    options |= QColorDialog::DontUseNativeDialog;
    _dialog->setOptions(options);
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, FromColorRef(choose.custColors[size_t(i)], 255));
    _dialog->setCurrentColor(FromColorRef(initial ? choose.rgbResult & 0xFFFFFF : 0, _showsAlpha ? alpha : 255));
}

AlphaColorChooser::~AlphaColorChooser() = default;

bool AlphaColorChooser::Finish(bool accepted)
{
    // Qt holds the custom colours for the whole program, not per dialog, so they are copied out
    // even after Cancel.
    for (int i = 0; i < 16; ++i)
        _choose.custColors[size_t(i)] = ToColorRef(QColorDialog::customColor(i));
    if (!accepted)
        return false;
    const QColor chosen = _dialog->currentColor();
    const uint32_t alpha = _showsAlpha ? uint32_t(chosen.alpha()) : _fixedAlpha;
    _choose.rgbResult = ToColorRef(chosen) | (alpha << 24);
    return true;
}

bool ChooseColorWithAlpha(CHOOSECOLORW& choose)
{
    AlphaColorChooser chooser(choose);
    return chooser.Finish(chooser.GetDialog()->exec() == QDialog::Accepted);
}
