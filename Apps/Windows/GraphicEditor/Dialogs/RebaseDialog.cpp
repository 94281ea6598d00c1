/*
 * Shifts a pasted frame's channel numbers by one common offset, with a preview while the user
 * types the new base. The callable from MakeShowRebaseDialog gets a dialog from the current
 * factory; the default one reads the frame's numbers into rows, runs RebaseDialog over them and
 * writes the result back only after "Rebase and Paste". Preview and final result both come from
 * RebaseChannelNumbers, so they follow the same rules. Rows, list items and rebased numbers are
 * matched purely by position, so their order must stay the same from reading to writing.
 */
#include "Dialogs/RebaseDialog.h"

#include <limits>
#include <utility>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DrawingLib/Elements/Frame.h"
#include "DrawingLib/PropertyDescriptors/ChannelNumberPDTraits.h"
#include "DrawingLib/PropertyDescriptors/TypedValuePropertyDescriptorBase.h"

namespace {

using ChannelNumberPD = Drawing::TypedValuePropertyDescriptorBase<Drawing::ChannelNumberPDTraits>;

constexpr int RebasedColumn = 2;

// A whole signed decimal integer with leading blanks; none for anything else, or beyond 18 digits.
std::optional<int64_t> ParseBase(std::u16string_view text)
{
    // Skips spaces and the characters from tab to carriage return. Blanks after the number are not
    // skipped, so "12 " is refused further down.
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const size_t firstDigit = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Eighteen digits stay below 10^18, so neither the value nor the later offset arithmetic
        // can overflow int64_t. Leading zeros count as digits too.
        if (i - firstDigit >= 18)
            return std::nullopt;
        value = value * 10 + (text[i] - u'0');
    }
    // Refuses text without a digit, such as "" or "-", and text with anything after the digits,
    // such as "12a".
    if (i == firstDigit || i != text.size())
        return std::nullopt;
    return negative ? -value : value;
}

QString ToQString(const Drawing::StringBuffer& text)
{
    const std::u16string_view view = text.View();
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

std::optional<std::vector<uint32_t>> RebaseChannelNumbers(const std::vector<uint32_t>& numbers,
                                                          std::u16string_view baseText)
{
    const std::optional<int64_t> base = ParseBase(baseText);
    if (!base || numbers.empty())
        return std::nullopt;
    // The first number sets the offset, even if it is not the smallest. For 100, 105, 98 and the
    // base "200" the offset is 100 and the result 200, 205, 198.
    const int64_t offset = *base - static_cast<int64_t>(numbers.front());
    std::vector<uint32_t> rebased;
    rebased.reserve(numbers.size());
    for (const uint32_t number : numbers) {
        const int64_t shifted = static_cast<int64_t>(number) + offset;
        // One number out of range refuses the whole set, so the distances between channels are
        // never altered. For 10, 4 and the base "5" the offset is -5 and the second number would
        // become -1. A base below zero fails at the first number, which would become the base
        // itself.
        if (shifted < 0 || shifted > int64_t(std::numeric_limits<uint32_t>::max()))
            return std::nullopt;
        rebased.push_back(static_cast<uint32_t>(shifted));
    }
    return rebased;
}

RebaseDialog::RebaseDialog(const Drawing::StringBuffer& drawingPath, std::vector<RebaseRow> rows)
    : _rows(std::move(rows))
{
    setWindowTitle(QStringLiteral("Rebase Channel Numbers"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("You are pasting a frame which seems to contain references to "
                                                "channel numbers.\nYou can rebase these channel numbers in this "
                                                "dialog."),
                                 this));
    layout->addWidget(new QLabel(ToQString(drawingPath), this));

    _list = new QTreeWidget(this);
    _list->setRootIsDecorated(false);
    _list->setSelectionBehavior(QAbstractItemView::SelectRows);
    _list->setHeaderLabels({QStringLiteral("Property Name"), QStringLiteral("Channel Number"),
                            QStringLiteral("Rebased Channel Number")});
    // Both number columns start out equal; OnBaseEdited rewrites the last one. Each row gets one
    // item, in row order, which the lookup by index there relies on.
    for (const RebaseRow& row : _rows) {
        const QString number = QString::number(row.channelNumber);
        new QTreeWidgetItem(_list, {ToQString(row.propertyName), number, number});
    }
    for (int column = 0; column < _list->columnCount(); ++column)
        _list->resizeColumnToContents(column);
    layout->addWidget(_list, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("New Base Channel"), this));
    _baseEdit = new QLineEdit(this);
    bottom->addWidget(_baseEdit);
    bottom->addStretch();
    _rebaseButton = new QPushButton(QStringLiteral("Rebase and Paste"), this);
    _rebaseButton->setDefault(true);
    _unchangedButton = new QPushButton(QStringLiteral("Paste Unchanged"), this);
    bottom->addWidget(_rebaseButton);
    bottom->addWidget(_unchangedButton);
    layout->addLayout(bottom);

    // Connected before the text is set below, so that setting the first row's number already runs
    // OnBaseEdited, with an offset of 0.
    connect(_baseEdit, &QLineEdit::textChanged, this, [this] { OnBaseEdited(); });
    connect(_rebaseButton, &QPushButton::clicked, this, [this] { OnRebase(); });
    connect(_unchangedButton, &QPushButton::clicked, this, [this] { done(2); });

    if (!_rows.empty())
        _baseEdit->setText(QString::number(_rows.front().channelNumber));
    // With the text selected, the first key typed replaces the suggested base.
    _baseEdit->selectAll();
    _baseEdit->setFocus();
    // Only the height follows the user: the columns are sized for the numbers.
    adjustSize();
    setFixedWidth(sizeHint().width());
    setMinimumHeight(sizeHint().height());
}

RebaseDialog::~RebaseDialog() = default;

int RebaseDialog::ShowModal(QWidget* parent)
{
    // Keeps the window type while changing the parent, so the dialog stays a window of its own.
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Dialog);
    const int result = exec();
    // Closing the dialog is "Paste Unchanged".
    return result == 1 ? 1 : 2;
}

std::optional<uint32_t> RebaseDialog::GetNewBase() const
{
    // The first rebased number is the base itself, since the offset moves the first row exactly
    // onto it.
    if (_rebasedNumbers.empty())
        return std::nullopt;
    return _rebasedNumbers.front();
}

void RebaseDialog::OnBaseEdited()
{
    std::vector<uint32_t> numbers;
    for (const RebaseRow& row : _rows)
        numbers.push_back(row.channelNumber);
    const std::u16string text = _baseEdit->text().toStdU16String();
    const std::optional<std::vector<uint32_t>> rebased = RebaseChannelNumbers(numbers, text);
    // A successful result has one number per row, so the item's index is valid in it. Without a
    // result the whole column is blanked and the button below disabled, so no stale preview
    // remains.
    for (int i = 0; i < _list->topLevelItemCount(); ++i)
        _list->topLevelItem(i)->setText(RebasedColumn, rebased ? QString::number((*rebased)[size_t(i)]) : QString());
    _rebaseButton->setEnabled(rebased.has_value());
}

void RebaseDialog::OnRebase()
{
    std::vector<uint32_t> numbers;
    for (const RebaseRow& row : _rows)
        numbers.push_back(row.channelNumber);
    // Computed afresh from the text, so the list's column is display only and is never read back.
    const std::optional<std::vector<uint32_t>> rebased =
        RebaseChannelNumbers(numbers, _baseEdit->text().toStdU16String());
    if (!rebased)
        return;
    // Must be stored before done, because the caller reads the numbers as soon as the modal loop
    // has ended with 1.
    _rebasedNumbers = *rebased;
    done(1);
}

std::vector<RebaseRow> MakeRebaseRows(Drawing::Frame* frame,
                                      const std::vector<Drawing::ValuePropertyDescriptor*>& properties)
{
    std::vector<RebaseRow> rows;
    for (Drawing::ValuePropertyDescriptor* property : properties) {
        // Only channel-number properties carry a number to shift.
        if (auto* channelProperty = dynamic_cast<ChannelNumberPD*>(property))
            rows.push_back({channelProperty->GetName(), channelProperty->GetValue(frame)});
    }
    return rows;
}

void WriteRebasedNumbers(Drawing::Frame* frame, const std::vector<Drawing::ValuePropertyDescriptor*>& properties,
                         const std::vector<uint32_t>& numbers)
{
    // Counts only channel-number properties, using the same cast as MakeRebaseRows, so that other
    // properties use up no number. With a channel property, another kind and a second channel
    // property, the numbers 7 and 9 go to the first and the third.
    size_t next = 0;
    for (Drawing::ValuePropertyDescriptor* property : properties) {
        auto* channelProperty = dynamic_cast<ChannelNumberPD*>(property);
        if (channelProperty == nullptr)
            continue;
        // With too few numbers, the remaining properties keep their values.
        if (next == numbers.size())
            return;
        channelProperty->SetValue(frame, numbers[next++]);
    }
}

namespace {

// Writes the rebased numbers into the frame's properties once the user chose "Rebase and Paste".
class FrameRebaseDialog final : public IRebaseDialog {
public:
    // The frame must not be null: its path and numbers are read here, before anything is shown.
    FrameRebaseDialog(Drawing::Frame* frame, std::vector<Drawing::ValuePropertyDescriptor*> properties)
        : _frame(frame), _properties(std::move(properties)), _dialog(frame->GetFilePath(), MakeRebaseRows(frame, _properties))
    {
    }

    int ShowModal(QWidget* parent) override
    {
        const int result = _dialog.ShowModal(parent);
        if (result == 1)
            WriteRebasedNumbers(_frame, _properties, _dialog.GetRebasedNumbers());
        return result;
    }

private:
    // Held as a plain pointer, so the frame must outlive this dialog.
    Drawing::Frame* _frame;
    // Must stay declared before _dialog: members are initialized in declaration order, and the
    // rows are built from this vector after the parameter has been moved into it.
    std::vector<Drawing::ValuePropertyDescriptor*> _properties;
    RebaseDialog _dialog;
};

} // namespace

std::unique_ptr<IRebaseDialog> CreateRebaseDialog(Drawing::Frame* frame,
                                                  std::vector<Drawing::ValuePropertyDescriptor*> properties)
{
    return std::make_unique<FrameRebaseDialog>(frame, std::move(properties));
}

namespace {

RebaseDialogFactory& CurrentRebaseDialogFactory()
{
    // Starts empty, which MakeShowRebaseDialog takes as the request for CreateRebaseDialog.
    static RebaseDialogFactory factory;
    return factory;
}

} // namespace

RebaseDialogFactory SetRebaseDialogFactory(RebaseDialogFactory factory)
{
    return std::exchange(CurrentRebaseDialogFactory(), std::move(factory));
}

ShowRebaseDialog MakeShowRebaseDialog(QWidget* parent)
{
    // Captures the bare parent pointer, so the parent must still exist whenever the callable runs.
    return [parent](Drawing::Frame* frame, const std::vector<Drawing::ValuePropertyDescriptor*>& properties) {
        if (frame == nullptr || properties.empty())
            return;
        // Looked up on each call, so a factory set after the callable was made still takes effect.
        // A factory that returns null shows no dialog, and the paste's numbers are left as they
        // are.
        const RebaseDialogFactory& factory = CurrentRebaseDialogFactory();
        std::unique_ptr<IRebaseDialog> dialog = factory ? factory(frame, properties) : CreateRebaseDialog(frame, properties);
        if (dialog)
            dialog->ShowModal(parent);
    };
}
