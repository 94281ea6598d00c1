#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <QDialog>

#include "ClipboardHelpers.h"
#include "DrawingLib/StringBuffer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Drawing {
class Frame;
class ValuePropertyDescriptor;
} // namespace Drawing

// The channel numbers shifted by one offset so that the first becomes the base the text names. None when
// the text is not one whole decimal integer (leading blanks and a sign allowed) or a shifted number would
// leave the channel-number range 0 to 4294967295: a number there would wrap onto an unrelated channel.
std::optional<std::vector<uint32_t>> RebaseChannelNumbers(const std::vector<uint32_t>& numbers,
                                                          std::u16string_view baseText);

// The dialog "Rebase Channel Numbers" that a paste offers for a single frame feeding alarm-system channels.
// The caller deletes it after one ShowModal.
class IRebaseDialog {
public:
    virtual ~IRebaseDialog() = default;
    // 1 after "Rebase and Paste", 2 after "Paste Unchanged" or closing.
    virtual int ShowModal(QWidget* parent) = 0;
};

// One row of the dialog: an exported property of the frame and its channel number.
struct RebaseRow {
    Drawing::StringBuffer propertyName;
    uint32_t channelNumber = 0;
};

// The dialog over plain rows: it shows each property's number and the number rebased on the base the user
// types; after "Rebase and Paste" GetRebasedNumbers holds the new numbers, in row order. GUI thread only.
class RebaseDialog : public QDialog, public IRebaseDialog {
public:
    RebaseDialog(const Drawing::StringBuffer& drawingPath, std::vector<RebaseRow> rows);
    ~RebaseDialog() override;

    int ShowModal(QWidget* parent) override;

    // The new numbers after "Rebase and Paste"; empty otherwise.
    const std::vector<uint32_t>& GetRebasedNumbers() const { return _rebasedNumbers; }
    // The base the rebased numbers start from; none unless "Rebase and Paste" was pressed.
    std::optional<uint32_t> GetNewBase() const;

    QLineEdit* GetBaseEdit() const { return _baseEdit; }
    QPushButton* GetRebaseButton() const { return _rebaseButton; }
    QPushButton* GetUnchangedButton() const { return _unchangedButton; }
    QTreeWidget* GetList() const { return _list; }

private:
    void OnBaseEdited();
    void OnRebase();

    std::vector<RebaseRow> _rows;
    std::vector<uint32_t> _rebasedNumbers;
    QLineEdit* _baseEdit = nullptr;
    QPushButton* _rebaseButton = nullptr;
    QPushButton* _unchangedButton = nullptr;
    QTreeWidget* _list = nullptr;
};

// The rows the dialog shows for the frame: its channel-number properties among those given, with their numbers.
std::vector<RebaseRow> MakeRebaseRows(Drawing::Frame* frame,
                                      const std::vector<Drawing::ValuePropertyDescriptor*>& properties);
// Sets the frame's channel-number properties among those given, in order, to the numbers.
void WriteRebasedNumbers(Drawing::Frame* frame, const std::vector<Drawing::ValuePropertyDescriptor*>& properties,
                         const std::vector<uint32_t>& numbers);

// The dialog for the frame's exported channel-number properties: "Rebase and Paste" writes the rebased
// numbers into the frame before ShowModal returns.
std::unique_ptr<IRebaseDialog> CreateRebaseDialog(Drawing::Frame* frame,
                                                  std::vector<Drawing::ValuePropertyDescriptor*> properties);

// Makes the rebase dialog that a paste shows.
using RebaseDialogFactory = std::function<std::unique_ptr<IRebaseDialog>(
    Drawing::Frame* frame, std::vector<Drawing::ValuePropertyDescriptor*> properties)>;
// Replaces, for the whole process, the factory that the paste's offer uses (CreateRebaseDialog until then; an
// empty factory restores it), so that a test scripts the dialog instead of waiting on it. Returns the previous one.
RebaseDialogFactory SetRebaseDialogFactory(RebaseDialogFactory factory);

// The paste's offer of the rebase, with the dialog over the parent.
ShowRebaseDialog MakeShowRebaseDialog(QWidget* parent);
