/*
 * Builds the modal boxes a workspace asks for, on Qt's widgets: alerts, a text prompt, and the
 * folder, save, picture and export dialogs. install() hands these functions to the shared
 * WorkspaceDialogs. Each box lives on the stack over parentWindow(), runs in exec(), and comes
 * back as a plain value: a button index for an alert, otherwise an optional that is empty when the
 * user backs out. The file dialogs carry a ColumnRoom, which has fitColumns widen them at their
 * first show. The save dialog's filters stand in the order of the panel's formats, which is how a
 * picked filter leads back to its format.
 */
#include "Views/Workspace/Frame/WorkspaceDialogBoxes.h"

#include "Views/Kit/Controls/SelectAllField.h"
#include "Views/Shell/Scenes.h"
#include "Views/Shell/WindowRegistry.h"
#include "Workspace/PaletteSaveAsPanel.h"
#include "Views/Kit/Text/NameField.h"
#include "Views/Kit/Text/TypeSizeFollowing.h"

#include <QApplication>
#include <QDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QDateTime>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Opens Qt's file dialog wide enough for its columns, once it is shown.
class ColumnRoom final : public QObject {
public:
    // The dialog is the parent as well as the watched object, so it deletes this filter with
    // itself; callers need not keep the pointer.
    explicit ColumnRoom(QFileDialog& dialog) : QObject(&dialog), m_dialog(dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the first show counts: a dialog hidden and shown again keeps the widths it has by
        // then.
        if (watched == &m_dialog && event->type() == QEvent::Show && !m_done) {
            m_done = true;
            WorkspaceDialogBoxes::fitColumns(m_dialog);
        }
        // False lets the event go on to the dialog, which still has to handle its own show.
        return false;
    }

private:
    QFileDialog& m_dialog;
    bool m_done = false;
};

// The widest kind the panel's list may show: a folder's, and the one the
// desktop's type database gives each file its filters let through, by its
// name or, where it knows none, by its content (text or bytes).
QString widestKind(const QFileDialog& dialog, const QFontMetrics& metrics)
{
    const QMimeDatabase types;
    const auto kindOf = [](const QMimeType& type) { return type.comment().isEmpty() ? type.name() : type.comment(); };
    QStringList kinds{QStringLiteral("mp3Folder"),
                      QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
                      kindOf(types.mimeTypeForName(QStringLiteral("text/plain"))),
                      kindOf(types.mimeTypeForName(QStringLiteral("application/octet-stream")))};
    // A filter such as "Images (*.png *.pdf)" yields "*.png *.pdf". The last pair of brackets is
    // taken, so brackets earlier in the title do no harm; a filter without a pair is read whole as
    // patterns.
    for (const QString& filter : dialog.nameFilters()) {
        const qsizetype open = filter.lastIndexOf(u'(');
        const qsizetype close = filter.lastIndexOf(u')');
        const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
        // "*.png" becomes the made-up name "x.png", matched by extension alone, so no such file
        // has to exist. Patterns of another shape, such as "*", are passed over.
        for (const QString& pattern : patterns.split(u' ', Qt::SkipEmptyParts))
            if (pattern.startsWith(QStringLiteral("*.")))
                kinds << kindOf(types.mimeTypeForFile(QStringLiteral("x") + pattern.mid(1), QMimeDatabase::MatchExtension));
    }
    // The list starts with four fixed entries, so there is a largest element to dereference even
    // without filters. Widths are compared in the given font, as the longest text need not be the
    // widest.
    return *std::max_element(kinds.cbegin(), kinds.cend(), [&metrics](const QString& a, const QString& b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    });
}

// Both the list of filters and the preselected one are made here: selecting a filter and looking
// it up later compare the whole text.
QString filterFor(ExportFormat format)
{
    return ExportFormats::title(format) + QStringLiteral(" (*.") + ExportFormats::fileExtension(format) +
           u')';
}

// The window of the workspace that asks, else the one the user works in.
QWidget* parentWindow()
{
    // An asker whose window is gone or hidden falls through to the general choice, so that a box
    // does not hang on a window the user cannot see.
    if (const auto asker = WorkspaceDialogs::asker()) {
        QWidget* window = WindowRegistry::shared().find(Scenes::main, *asker);
        if (window && window->isVisible())
            return window;
    }
    return WindowRegistry::askingWindow();
}

} // namespace

// Has to run before a box is asked for through the shared WorkspaceDialogs, since it is what
// connects those calls to the functions below.
void WorkspaceDialogBoxes::install()
{
    auto& dialogs = WorkspaceDialogs::shared();
    dialogs.alert = &alert;
    dialogs.askText = &askText;
    dialogs.chooseFolder = &chooseFolder;
    dialogs.chooseSaveFile = &chooseSaveFile;
    dialogs.choosePicture = &choosePicture;
    dialogs.chooseExportFile = &chooseExportFile;
}

int WorkspaceDialogBoxes::alert(const WorkspaceDialogs::Alert& alert)
{
    QMessageBox box(parentWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.setText(alert.message);
    box.setInformativeText(alert.informative);
    // Palette and file names are user text: never read as markup.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    std::vector<QAbstractButton*> buttons;
    for (qsizetype i = 0; i < alert.buttons.size(); ++i) {
        // The last of several buttons is the way out: with three, Escape or closing the box
        // reports index 2. A lone button keeps the accept role.
        const bool escape = i == alert.buttons.size() - 1 && alert.buttons.size() > 1;
        QPushButton* button =
            box.addButton(alert.buttons[i], escape ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        buttons.push_back(button);
        if (i == alert.defaultButton)
            box.setDefaultButton(button);
        if (escape)
            box.setEscapeButton(button);
    }
    box.exec();
    // The answer is the button's place in alert.buttons, not a Qt result code. With an empty list
    // Qt supplies its own OK button, which is not among ours, so the result is -1.
    const auto at = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return at == buttons.end() ? -1 : int(at - buttons.begin());
}

// Returns the text, possibly empty, only when the first button ends the dialog; any other button,
// Escape or closing gives nullopt. Callers can thus tell an empty text from a cancelled prompt.
std::optional<QString> WorkspaceDialogBoxes::askText(const WorkspaceDialogs::TextPrompt& prompt)
{
    QDialog dialog(parentWindow());
    dialog.setObjectName(QStringLiteral("workspaceTextPrompt"));
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(prompt.message);
    message->setTextFormat(Qt::PlainText);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    layout->addWidget(message);
    if (!prompt.informative.isEmpty()) {
        auto* informative = new QLabel(prompt.informative);
        informative->setTextFormat(Qt::PlainText);
        informative->setWordWrap(true);
        layout->addWidget(informative);
    }
    auto* field = new NameField(prompt.text);
    TypeSizeFollowing::keepMinimumWidth(field, 240);
    SelectAllField::install(field);
    layout->addWidget(field);
    auto* buttonBox = new QDialogButtonBox;
    QAbstractButton* first = nullptr;
    for (qsizetype i = 0; i < prompt.buttons.size(); ++i) {
        const bool escape = i == prompt.buttons.size() - 1 && prompt.buttons.size() > 1;
        QPushButton* button = buttonBox->addButton(prompt.buttons[i], escape ? QDialogButtonBox::RejectRole
                                                                             : QDialogButtonBox::AcceptRole);
        // As the default button, the first one also answers Return in the field.
        if (i == 0) {
            first = button;
            button->setDefault(true);
        }
    }
    QAbstractButton* clicked = nullptr;
    // The box's own accepted signal would fire for a middle button too, as that has the accept
    // role. Going by the button clicked lets only the first accept.
    QObject::connect(buttonBox, &QDialogButtonBox::clicked, &dialog, [&](QAbstractButton* button) {
        clicked = button;
        if (button == first)
            dialog.accept();
        else
            dialog.reject();
    });
    layout->addWidget(buttonBox);
    // Typing can start at once, without a click into the field.
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted || (clicked && clicked != first))
        return std::nullopt;
    return field->text();
}

void WorkspaceDialogBoxes::fitColumns(QFileDialog& dialog)
{
    // The tree is found by the object name Qt gives it in its own dialog; where there is none, as
    // in a platform's native dialog, nothing is changed.
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree)
        return;
    // Qt measures the columns in the font the dialog had when it was made;
    // the type size's font comes after. Measured again in the font shown:
    // the heading, and what Qt takes as the widest name, size and date, and
    // the widest kind of what the panel lists.
    QHeaderView* header = tree->header();
    const QFontMetrics metrics(tree->font());
    // Room for the heading's margin on both sides and its sort arrow, added to each sample below.
    const int margin = 2 * tree->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                       tree->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    // The order is that of the columns, name, size, kind and date, because the loop picks a sample
    // by column number.
    const QString samples[] = {
        QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwwwww"), QStringLiteral("128.88 GB"), widestKind(dialog, metrics),
        tree->locale().toString(QDateTime(QDate(2026, 12, 28), QTime(22, 58)), QLocale::ShortFormat)};
    int columns = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        // A column past the fourth has no sample and goes by its heading alone.
        const int sample = i < 4 ? metrics.horizontalAdvance(samples[i]) + margin : 0;
        // A heading of 80, a sample of 120 and a margin of 20 give 140. The name column also never
        // drops below its present width.
        const int width = std::max({header->sectionSizeHint(i), sample, i == 0 ? header->sectionSize(i) : 0});
        header->resizeSection(i, width);
        columns += width;
    }
    // The dialog grows by what the list lacks, within its screen, about its centre.
    const int lacking = columns + tree->verticalScrollBar()->sizeHint().width() + 2 * tree->frameWidth() -
                        tree->width();
    // The list already holds all its columns, so the dialog keeps its size; it is never made
    // narrower.
    if (lacking <= 0)
        return;
    QRect frame = dialog.geometry();
    int wider = frame.width() + lacking;
    if (const QScreen* screen = dialog.screen())
        wider = std::min(wider, screen->availableGeometry().width());
    // The screen's limit may leave nothing to gain.
    if (wider <= frame.width())
        return;
    // setLeft moves the left edge alone, so the width is set after it. A dialog 600 wide at 300
    // that needs 200 more goes to 200 and becomes 800 wide: 100 on each side.
    frame.setLeft(frame.left() - (wider - frame.width()) / 2);
    frame.setWidth(wider);
    if (const QScreen* screen = dialog.screen()) {
        const QRect room = screen->availableGeometry();
        // QRect::right() is the last pixel inside, hence the + 1: in a room 1920 wide from 0, a
        // frame of 800 starts at 1120 at most. The inner max keeps the upper bound from falling
        // below the lower, which std::clamp requires.
        frame.moveLeft(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())));
    }
    dialog.setGeometry(frame);
}

std::optional<QString> WorkspaceDialogBoxes::chooseFolder(const WorkspaceDialogs::FolderPanel& panel)
{
    QFileDialog dialog(parentWindow(), panel.message);
    new ColumnRoom(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, panel.prompt);
    if (panel.start)
        dialog.setDirectory(*panel.start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<WorkspaceDialogs::SaveChoice>
WorkspaceDialogBoxes::chooseSaveFile(const WorkspaceDialogs::SavePanel& panel)
{
    // Without formats there would be no filter to offer and none to save in.
    if (panel.formats.empty())
        return std::nullopt;
    QFileDialog dialog(parentWindow());
    prepareSaveDialog(dialog, panel);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filters are built again in the same order, so the second filter, index 1, means
    // formats[1]. If the text is not found, the format the panel opened with stands.
    const auto at = saveFilters(panel).indexOf(dialog.selectedNameFilter());
    const ExportFormat format = at >= 0 ? panel.formats[std::size_t(at)] : panel.format;
    // The dialog asked about replacing this very path: write nothing else.
    return WorkspaceDialogs::SaveChoice{dialog.selectedFiles().constFirst(), format};
}

// One filter for each format, in the same order and with none left out: chooseSaveFile and the
// follow handler both use a filter's index as an index into panel.formats.
QStringList WorkspaceDialogBoxes::saveFilters(const WorkspaceDialogs::SavePanel& panel)
{
    QStringList filters;
    for (ExportFormat format : panel.formats)
        filters << filterFor(format);
    return filters;
}

// Sets the dialog up without running it; chooseSaveFile calls exec() afterwards. The object names
// looked up here belong to Qt's own widgets, so the dialog must not be the native one.
void WorkspaceDialogBoxes::prepareSaveDialog(QFileDialog& dialog, const WorkspaceDialogs::SavePanel& panel)
{
    // Qt's own dialog: its name field is ours to keep in step with the format.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    new ColumnRoom(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setLabelText(QFileDialog::FileType, QCoreApplication::translate("PaletteSaveAsPanel", "Format:"));
    const QStringList filters = saveFilters(panel);
    dialog.setNameFilters(filters);
    // Selected before the handler below is connected, so this first choice does not rename
    // panel.name.
    dialog.selectNameFilter(filterFor(panel.format));
    dialog.setDefaultSuffix(ExportFormats::fileExtension(panel.format));
    if (!panel.folder.isEmpty())
        dialog.setDirectory(panel.folder);
    dialog.selectFile(panel.name);
    if (!panel.message.isEmpty()) {
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            auto* message = new QLabel(panel.message, &dialog);
            message->setObjectName(QStringLiteral("savePanelMessage"));
            message->setTextFormat(Qt::PlainText);
            message->setWordWrap(true);
            // A new row under the last one, across all columns, leaves Qt's own layout as it was.
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    // A copy, because the handler runs while the dialog is open and holds on to the list after
    // this function has returned.
    const std::vector<ExportFormat> formats = panel.formats;
    const auto follow = [&dialog, formats](int at) {
        // A combo box reports -1 when nothing is selected.
        if (at < 0 || std::size_t(at) >= formats.size())
            return;
        const ExportFormat format = formats[std::size_t(at)];
        // The suffix Qt adds to a bare name has to change together with the name shown, or a name
        // typed without an extension would get the earlier format's.
        dialog.setDefaultSuffix(ExportFormats::fileExtension(format));
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(PaletteSaveAsPanel::renamed(name->text(), format));
    };
    // The list's own index: it changes however the format is picked.
    if (auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        QObject::connect(types, &QComboBox::currentIndexChanged, &dialog, follow);
}

std::optional<QString> WorkspaceDialogBoxes::choosePicture(const WorkspaceDialogs::OpenPanel& panel)
{
    QFileDialog dialog(parentWindow(), panel.message);
    new ColumnRoom(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, panel.prompt);
    QStringList patterns;
    // The patterns follow the image plug-ins present at run time, so the list can differ between
    // installations.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // Read by their own readers, not by Qt's plug-ins.
    patterns << QStringLiteral("*.heic") << QStringLiteral("*.heif") << QStringLiteral("*.pdf");
    dialog.setNameFilter(QFileDialog::tr("Images") + QStringLiteral(" (") + patterns.join(u' ') + u')');
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> WorkspaceDialogBoxes::chooseExportFile(const WorkspaceDialogs::ExportPanel& panel)
{
    QFileDialog dialog(parentWindow(), panel.message);
    new ColumnRoom(dialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this to a name typed without an extension; a name that has one is kept.
    dialog.setDefaultSuffix(panel.extension);
    dialog.selectFile(panel.name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
