#include "ClipboardHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ClipboardElementReader.h"
#include "ClipboardElementWriter.h"
#include "DrawingLib/Elements/Frame.h"

namespace {

QString FormatName()
{
    return QString::fromUtf16(ElementsClipboardFormatName);
}

void SetClipboardBytes(const char* bytes, size_t size)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    auto* mimeData = new QMimeData();
    mimeData->setData(FormatName(), QByteArray(bytes, static_cast<qsizetype>(size)));
    // The clipboard owns the data from here on, as it owns a handed-over memory block.
    clipboard->setMimeData(mimeData);
}

// Element text handed to the clipboard as the writer left it and copied only when read: a cut of a large drawing
// is tens of megabytes, and a copy into a byte array of its own at every cut cost as much as writing it.
class WrittenElementsMimeData : public QMimeData {
public:
    explicit WrittenElementsMimeData(Drawing::RefCountedPtr<Drawing::WriteBuffer> buffer) : _buffer(std::move(buffer))
    {
    }

    QStringList formats() const override { return {FormatName()}; }
    bool hasFormat(const QString& mimeType) const override { return mimeType == FormatName(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType) const override
    {
        if (mimeType != FormatName())
            return {};
        // Copied when asked for, so that no reader holds bytes the clipboard may let go of.
        return QByteArray(reinterpret_cast<const char*>(_buffer->GetData()), static_cast<qsizetype>(_buffer->GetSize()));
    }

private:
    Drawing::RefCountedPtr<Drawing::WriteBuffer> _buffer;
};

} // namespace

void WriteClipboardData(const std::string& bytes)
{
    SetClipboardBytes(bytes.data(), bytes.size());
}

bool ReadClipboardData(std::string& bytes)
{
    bytes.clear();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mimeData = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    // Asked by name: other applications' formats may come first.
    if (mimeData == nullptr || !mimeData->hasFormat(FormatName()))
        return false;
    const QByteArray data = mimeData->data(FormatName());
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return true;
}

void CopyElementsToClipboard(const Drawing::ColorTable& colorTable, const std::vector<Drawing::Element*>& elements)
{
    Drawing::RefCountedPtr<Drawing::WriteBuffer> buffer(Drawing::CreateWriteBuffer(), Drawing::adoptRef);
    WriteClipboardElements(colorTable, elements, *buffer);
    const uint8_t zero = 0;
    buffer->Write(&zero, 1);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(new WrittenElementsMimeData(std::move(buffer)));
}

bool PasteElementsFromClipboard(const ShowRebaseDialog& showRebaseDialog, Drawing::ColorTable& colorTable,
                                std::vector<Drawing::RefCountedPtr<Drawing::Element>>& elements,
                                std::vector<Drawing::ColorId>& addedColors,
                                std::vector<Drawing::LoadMessage>* messages)
{
    elements.clear();
    addedColors.clear();
    if (messages != nullptr)
        messages->clear();
    std::string bytes;
    if (!ReadClipboardData(bytes) || !ReadClipboardElements(bytes, colorTable, elements, addedColors, messages))
        return false;
    if (elements.size() == 1 && showRebaseDialog) {
        if (auto* frame = dynamic_cast<Drawing::Frame*>(elements.front().Get())) {
            const std::vector<Drawing::ValuePropertyDescriptor*> properties = CollectRebaseProperties(frame);
            if (!properties.empty())
                showRebaseDialog(frame, properties);
        }
    }
    return true;
}
