#pragma once

#include <QStringList>

#include "Model/LabIlluminant.h"
#include "Model/TvColor.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class AppState;
class BandEditor;
class DetailStop;
class GrowsInFromNothing;
class HeightEase;
class QBoxLayout;
class QLineEdit;
class QMenu;
class QPixmap;
class QRect;
class QVBoxLayout;
class SelectableText;
class TextLine;

// What the inspector places that other components supply; empty leaves the
// piece out (no mark, an empty Copy As menu, no add-to-palette button, a
// tear-off that does nothing).
struct BandDetailSeams {
    static BandDetailSeams& shared();
    // The members still empty; the application fills them all at start.
    [[nodiscard]] QStringList missing() const;

    std::function<QWidget*(double size, QWidget* parent)> benchPeg;
    std::function<QWidget*(double size, QWidget* parent)> contrastPeg;
    // Fills the Copy As menu with the copy formats for a colour.
    std::function<void(QMenu&, const TvColor&, AppState&)> fillCopyAs;
    // The 27-pt add-to-palette button.
    std::function<QWidget*(const TvColor&, AppState&, QWidget* parent)> addToPaletteIcon;
    // Opens a colour card for the colour of `band` (none: no band) of a workspace.
    std::function<void(const TvColor&, const QUuid& workspace, std::optional<qint64> band)> tearOff;
};

// The inspector of one band or swatch, shown under an open band row or the
// selected swatch of the hand-built palette: the colour block (a click copies
// it, a double click on its name renames the swatch), the hex code and name
// with the Bench and Contrast marks, the six readings and the code a copy
// produces, the action buttons and, while adjusting, the editor controls and
// the band editor. It follows its band's colour in the workspace by itself.
class BandDetail : public QWidget {
    Q_OBJECT
public:
    enum class EditorStop { space, picker, panel, remove, copy, tearOff, adjust, bench, contrast };

    BandDetail(AppState& state, const TvColor& color, const QString& name, std::optional<qint64> index,
               QWidget* parent = nullptr);
    ~BandDetail() override;

    // Installs the factory the palette and band rows place.
    static void install();
    // Keeps an inspector a row let go of, one at a time, to be made over for
    // the next row of its workspace that opens rather than made and deleted
    // at each change of the selection. False, and not kept, while it is in
    // the middle of something (the editor, a rename, the keyboard in it).
    static bool keepSpare(QWidget* detail);
    // Finds and loads what the inspector of swatch `index` first draws its text in.
    static void prepareText(const AppState& state, qint64 index);
    // Makes (or makes over) the spare for swatch `index` in `keeper`, lays it
    // out at `width` and records its height, so the row that opens with it
    // stands at that height at once and does not make it.
    static void prepareSpare(AppState& state, qint64 index, int width, QWidget* keeper);

    void setColor(const TvColor& color, const QString& name);
    [[nodiscard]] const TvColor& color() const { return m_color; }
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] std::optional<qint64> index() const { return m_index; }

    [[nodiscard]] bool isEditorOpen() const;
    [[nodiscard]] bool isBenched() const;
    [[nodiscard]] bool isHeldInContrast() const;
    [[nodiscard]] QString hexText() const;
    [[nodiscard]] QList<std::pair<QString, QString>> formattedRows();
    [[nodiscard]] std::array<double, 4> cachedCMYK();
    [[nodiscard]] std::optional<std::array<double, 4>> cachedCMYKReading();
    [[nodiscard]] QString copiesAsCode() const;
    [[nodiscard]] bool copiesAsShort() const;
    [[nodiscard]] bool cmykWouldClamp();

    void beginRename();
    void commitName();
    void cancelRename();
    void takeRenameRequest(std::optional<qint64> request);
    void stepSpace(int step);
    // The colour block's clicks: outside the name label, on it, a double click on it.
    void clickBlock();
    void clickName();
    void doubleClickName();
    void presentColourPanel();

    [[nodiscard]] bool isRenaming() const { return m_editingName; }
    // The name's field; none until a rename first begins.
    [[nodiscard]] QLineEdit* renameField() const { return m_renameField; }
    [[nodiscard]] DetailStop* stop(EditorStop which) const;
    [[nodiscard]] QWidget* addToPaletteButton() const { return m_addToPalette; }
    [[nodiscard]] BandEditor* editor() const { return m_editor; }
    // The frame the editor grows in: its height is the part of the editor shown.
    [[nodiscard]] QWidget* editorFrame() const { return m_editorFrame; }
    // How opaque the closed editor still is while it fades out; none when nothing fades.
    [[nodiscard]] std::optional<double> editorFade() const;
    // How opaque the opening editor section still is while it fades in; none when settled.
    [[nodiscard]] std::optional<double> sectionFade() const;
    [[nodiscard]] QWidget* colourBlock() const { return m_block; }
    [[nodiscard]] QWidget* cmykWarning() const { return m_warning; }
    [[nodiscard]] QStringList shownValues() const;
    [[nodiscard]] SelectableText* copiesAsValue() const;
    [[nodiscard]] bool copiesAsBeside() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The inspector kept for `state`, moved into `parent` and made over for
    // the swatch or band `index`; none when there is none to take.
    static BandDetail* takeSpare(AppState& state, const TvColor& color, const QString& name, qint64 index,
                                 QWidget* parent);
    // Whether it stands as a new one would: nothing open, running or focused in it.
    [[nodiscard]] bool isPlain() const;
    void followState();
    void makeRenameField();
    void closeRenameField();
    void refresh();
    void refreshHeader();
    void refreshValues();
    void refreshActions();
    void refreshSections();
    void orderTabs();
    void refreshControls();
    QWidget* makeActions();
    QWidget* makeControls();
    QWidget* makeHairline(QWidget* parent);
    DetailStop* actionStop(EditorStop which, const QString& symbol, const std::function<void()>& action);
    DetailStop* editorIcon(EditorStop which, const std::function<void()>& action);
    void openCopyMenu(bool fromKeyboard);
    void measureEditor();
    void beginClosing(int before, const QPixmap& picture, const QRect& where);
    void closingStep();
    int naturalHeight();
    void endClosing();
    void openingStep();
    void endOpening();

    QPointer<AppState> m_state;
    TvColor m_color;
    QString m_name;
    std::optional<qint64> m_index;

    bool m_editingName = false;
    std::shared_ptr<bool> m_pendingCopy; // the deferred copy, cancelled by setting false
    struct Memo {
        TvColor color;
        // The profiles and white point it was read in: a new one re-reads.
        quint64 generation = 0;
        LabIlluminant illuminant{};
        std::optional<std::array<double, 4>> cmyk;
        QList<std::pair<QString, QString>> rows;
    };
    std::optional<Memo> m_memo;

    QWidget* m_block = nullptr;
    QWidget* m_column = nullptr;
    TextLine* m_hex = nullptr;
    TextLine* m_nameLine = nullptr;
    QVBoxLayout* m_texts = nullptr; // the hex code and name, and the name's field while renaming
    QLineEdit* m_renameField = nullptr;
    QBoxLayout* m_marks = nullptr;
    QWidget* m_benchPeg = nullptr;
    QWidget* m_contrastPeg = nullptr;
    QList<TextLine*> m_rowLabels;
    QList<SelectableText*> m_rowValues;
    SelectableText* m_codeBeside = nullptr;
    SelectableText* m_codeBelow = nullptr;
    QWidget* m_closedActions = nullptr; // hairline and actions while the editor is closed
    QVBoxLayout* m_closedActionsLayout = nullptr;
    QWidget* m_actions = nullptr;
    QWidget* m_addToPalette = nullptr;
    QList<std::pair<EditorStop, DetailStop*>> m_stops;
    QWidget* m_section = nullptr;
    QBoxLayout* m_controlsRow = nullptr;
    QWidget* m_warning = nullptr;
    BandEditor* m_editor = nullptr;
    QWidget* m_editorFrame = nullptr;
    GrowsInFromNothing* m_grow = nullptr;
    std::optional<bool> m_sectionsOpen; // the editor state the sections were last laid out for
    QVBoxLayout* m_sectionLayout = nullptr;
    QWidget* m_closingRoom = nullptr;
    HeightEase* m_closing = nullptr;
    double m_closingFrom = 0;
    QPointer<QWidget> m_fading;
    HeightEase* m_opening = nullptr; // the section's opacity while it fades in, 0 to 1
};
