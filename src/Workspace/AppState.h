#pragma once

#include "Contrast/ContrastBoard.h"
#include "Model/Appearance.h"
#include "Model/BlendSpace.h"
#include "Model/ColorFormat.h"
#include "Model/EditorSpace.h"
#include "Model/ExportFormat.h"
#include "Model/FormatOptions.h"
#include "Model/HangSide.h"
#include "Model/Harmony.h"
#include "Model/HarmonyMode.h"
#include "Model/HotKeyCombo.h"
#include "Model/LabIlluminant.h"
#include "Model/SwatchBackdrop.h"
#include "Model/SwatchDragFlight.h"
#include "Model/TvColor.h"
#include "Model/TypeSize.h"
#include "Workspace/AppStateFields.h"
#include "Workspace/AppStateTypes.h"
#include "Workspace/Quote.h"
#include "Workspace/RowHeights.h"
#include "Services/ImagePalette.h"
#include "Services/PaletteFile.h"
#include "Services/PaletteStore.h"
#include "Services/Vision.h"
#include "Workspace/WorkspaceGeometry.h"
#include "Workspace/SameValue.h"
#include "Workspace/WorkspaceSeams.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace PictureFile {
struct Decoded;
}

// The model of one workspace window: its two seeds and harmony settings, the
// generated bands, the hand-built palette (at most 256 swatches, each with a
// stable identity and an optional name), the file the palette is bound to,
// the picture it takes colours from, selection, drag and fold state, the
// measured geometry of its window, and the saving of the primary workspace.
//
// Main thread only. Every observed field has a getter, a setter and an
// xChanged() signal; a setter stores an equal value silently and emits once on
// a real change. Fields with an after-change step (first, last, blendSpace,
// mode, shadesPerAnchor, customPalette, selectedSwatch, expandedBands,
// currentPaletteName, currentPaletteURL, imageSource, quoteHeight,
// isCollapsed) run it on every write, equal or not. imageSource has no
// equality and emits on every write.
//
// Neighbours (notices, the window shaper, the Bench, settings, the registry)
// are reached through WorkspaceServices::shared().
class AppState : public AppStateFields {
    Q_OBJECT

public:
    // --- Types shared by several parts of the workspace (AppStateTypes.h) ---
    using CompactOrientation = WorkspaceSeam::CompactOrientation;
    using PictureColour = ImagePalette::Extracted;
    using PictureEmphasis = ImagePalette::Emphasis;
    using RowAnimator = WorkspaceSeam::RowAnimator;

    // Where a notice goes; which seed; how the hand-built palette is shown
    // (stored as "columns" / "tiles"); what the window's own pick button fills.
    using ToastPlace = AppStateTypes::ToastPlace;
    using SeedRole = AppStateTypes::SeedRole;
    using PaletteDisplay = AppStateTypes::PaletteDisplay;
    using FooterPick = AppStateTypes::FooterPick;
    using FoldTransition = AppStateTypes::FoldTransition;
    using EditorBuffer = AppStateTypes::EditorBuffer;
    using EditTarget = AppStateTypes::EditTarget;
    using ImageSource = AppStateTypes::ImageSource;
    using BandsKey = AppStateTypes::BandsKey;
    using Bands = AppStateTypes::Bands;
    using BandLocation = AppStateTypes::BandLocation;

    // The saved record of a workspace; see AppStateStored.h.
    struct Stored;

    // --- Limits and constants ----------------------------------------------
    static constexpr qint64 maxSwatches = 256;
    static constexpr qint64 minSteps = 3;
    static constexpr qint64 maxSteps = 15;
    // Shades per anchor taken from a saved record are held within 1...this.
    static constexpr qint64 maxRestoredShades = 15;
    static constexpr qint64 paletteRowLength = 16;
    static constexpr double paletteRowHeight = 60;
    static constexpr double bandRowHeight = 74;
    static constexpr double unmeasuredDetailHeight = 220;
    static constexpr double noticeSeconds = 1.4;
    static constexpr double listNoticeSeconds = 2.8;
    static constexpr double saveDelaySeconds = 0.3;
    static inline const QString recordKey = QStringLiteral("TaveloWorkspace");

    // Made by the workspace registry. The first primary workspace of the
    // process restores the saved record here, before the constructor returns.
    AppState(const QUuid& id, bool primary, QObject* parent = nullptr);
    ~AppState() override;
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    [[nodiscard]] QUuid id() const { return m_id; }
    [[nodiscard]] bool isPrimary() const { return m_isPrimary; }
    [[nodiscard]] const Quote& quote() const { return m_quote; }

    // Runs `body` on the main thread once menus, drags, dialogs and other
    // nested event loops have ended. Returns at once.
    static void afterNestedLoops(std::function<void()> body);

    // Whether a primary workspace has restored in this process. Tests reset it.
    [[nodiscard]] static bool restoredThisProcess();
    static void resetRestoredThisProcessForTests();

    // --- Saving (AppStateRecord.cpp) ----------------------------------------
    // Saves the primary workspace 0.3 s after the last call; nothing while
    // restoring or for other workspaces.
    void persist();
    // At quit: cancels a pending save; the primary workspace then writes at
    // once and the user defaults are synchronised.
    void flushPersist();
    // Writes the record now (the primary workspace's save; callers decide).
    // Nothing is written when the record holds a number that is not finite.
    void persistNow();
    [[nodiscard]] Stored currentStored() const;
    // Applies a whole record, content included (a reopened extra window).
    void apply(const Stored& record);
    // A delayed save is scheduled and has not run yet.
    [[nodiscard]] bool hasPendingSave() const { return m_savePending; }

    // --- Seeds and bands (AppStateBands.cpp) ---------------------------------
    [[nodiscard]] qint64 stepCount() const { return m_steps; }
    // Clamps to 3...15; saves only on a change.
    void setStepCount(qint64 value);
    void setFirst(std::optional<TvColor> value);
    void setLast(std::optional<TvColor> value);
    void setBlendSpace(BlendSpace value);
    void setMode(HarmonyMode value);
    void setShadesPerAnchor(qint64 value);

    // The colours the workspace shows, cached under BandsKey: repeated reads
    // with unchanged inputs cost one key comparison.
    [[nodiscard]] std::shared_ptr<const Bands> currentBands() const;
    [[nodiscard]] qint64 displayedCount() const;
    [[nodiscard]] bool secondColorApplies() const;
    [[nodiscard]] std::optional<BandLocation> baseLocation() const;
    [[nodiscard]] std::set<qint64> seedIndices() const;
    [[nodiscard]] std::optional<TvColor> selectedColor() const;
    [[nodiscard]] bool isReady() const;
    [[nodiscard]] std::optional<FooterPick> footerPick() const;
    [[nodiscard]] std::optional<SeedRole> seedRole(qint64 index) const;
    [[nodiscard]] std::optional<SeedRole> seedDropRole() const;
    [[nodiscard]] std::optional<EditTarget> editTarget(qint64 index) const;

    // Puts both seeds back without the side effects of a user edit (undo).
    void restoreSeeds(std::optional<TvColor> first, std::optional<TvColor> last, bool lastIsExplicit);
    // Empties the seeds and the band view state; says "Cleared". No undo step.
    void clearSeeds();
    // Records a seeds undo step, then writes the seed.
    void setSeed(SeedRole role, const TvColor& color);
    void checkpointSeeds();
    // The single entry of every colour editor: a swatch edit coalesces under
    // "edit-<index>"; a seed edit records no step.
    void applyEdit(const TvColor& color, qint64 index);
    void toggleEditor(qint64 index);
    void toggleExpanded(qint64 index);
    // Screen picks through the sampler; each holds the workspace weakly.
    void runFooterPick();
    void pickSeed(SeedRole role);
    void pickForEmptyState();

    // --- Selection (AppStateSelection.cpp) -----------------------------------
    void setSelectedSwatch(std::optional<qint64> value);
    void setExpandedBands(std::set<qint64> value);
    // Extra height of the selected row's open detail (0 without a selection).
    [[nodiscard]] double expansionCost() const;
    [[nodiscard]] double closedRowHeight() const;
    [[nodiscard]] RowAnimator* listTimeline() const { return m_listTimeline.data(); }
    void setListTimeline(RowAnimator* animator) { m_listTimeline = animator; }
    [[nodiscard]] const RowHeights& displayedRowHeights() const { return m_displayedRowHeights; }

    // --- Hand-built palette (AppStatePalette.cpp) ----------------------------
    // Holds the first maxSwatches colours of `value`; any past them are left
    // out with a notice, which leftOutNow() gives for a caller's own notice.
    void setCustomPalette(std::vector<TvColor> value);
    // " · N colours past the first 256 left out" for the last palette set,
    // empty when it held them all.
    [[nodiscard]] QString leftOutNow() const;
    // Records the palette as an undo step before a change; a key lets a series
    // of like edits fold into one step.
    void checkpointPalette(const std::optional<QString>& key = std::nullopt);
    // Appends a colour and selects it; refuses a 257th swatch silently and,
    // unless duplicates are allowed, a colour already there (with a notice).
    void addToPalette(const TvColor& color, bool allowingDuplicate = false);
    // Adds the fresh colours of a list (up to 256 swatches) with one undo step.
    void addAllToPalette(const std::vector<TvColor>& colors,
                         const std::vector<std::optional<QString>>& names);
    void addBlankSwatch(bool takingKeyboard);
    // Makes the colours (the first 256) a new untitled, unsaved palette.
    void replacePalette(const std::vector<TvColor>& colors, const std::vector<std::optional<QString>>& names);
    void replaceInPalette(const TvColor& old, const TvColor& replacement);
    void renameSwatch(qint64 index, const QString& name);
    void removeSelectedSwatch();
    void duplicateSwatch(qint64 index);
    // Asks first when the palette has unsaved changes.
    void newPalette();
    void clearPalette();
    void startNewPalette();
    void emptyPalette();
    // Appends the present bands to the palette and switches to it.
    void enterPaletteBuilder();
    void updateSelectedSwatch(const TvColor& color);
    void resetPaletteSwatchIDs();
    void setPaletteNames(const std::vector<std::optional<QString>>& names);
    void markPaletteChanged();
    // Keeps the picture's found colours in line with the palette.
    void adoptPaletteEdits();
    // Records a picked colour among the recent colours (newest first, 12 at most).
    static void remember(const TvColor& color);
    // A notice with "Undo" that undoes the step recorded just before it, and
    // nothing once another step is on top.
    void flashUndoable(const QString& message, ToastPlace where);
    // Asks the save question before `action` loses unsaved changes; true to go on.
    [[nodiscard]] bool confirmDiscardingChanges(const QString& action);
    // Every field open for editing in the window ends, keeping what was typed
    // (a name being typed is committed): before a fold or a close.
    void endOpenEdits();

    // The swatch's own name, else the colour-name list's name; "" outside.
    [[nodiscard]] QString swatchName(qint64 index) const;
    [[nodiscard]] std::optional<QString> ownName(qint64 index) const;
    [[nodiscard]] std::vector<std::optional<QString>> paletteNameList() const;
    // How a notice writes a colour: hex when opaque, else "#" and eight digits.
    [[nodiscard]] static QString noticeCode(const TvColor& color);

    // --- File binding and display (AppState.cpp) -----------------------------
    void setCurrentPaletteName(std::optional<QString> value);
    void setCurrentPaletteURL(std::optional<QUrl> value);
    // "Untitled Palette", then "Untitled Palette 2", ...: the first name no
    // open untitled workspace holds.
    [[nodiscard]] static QString freeUntitledName(const QString& alsoTaken = {});
    [[nodiscard]] PaletteDisplay paletteDisplay() const;
    // Keeps the palette views of the settings record; paletteDisplayChanged()
    // tells the views, which follow the workspace, not the record. A display
    // the workspace takes by itself (for a picture's colours) is not the
    // user's last choice: `asLastChoice` false leaves the other windows as
    // they are.
    void setPaletteDisplay(PaletteDisplay display, bool asLastChoice = true);
    // The record's palette views changed (here or elsewhere): emits
    // paletteDisplayChanged() if this workspace's display is no longer the
    // one last read.
    void notePaletteViews();
    // Shows a notice in this workspace's window or in the key window.
    void showNotice(const QString& message, double seconds, ToastPlace where,
                    std::optional<WorkspaceSeam::NoticeAction> action = std::nullopt);
    // The window number notices of this workspace carry; none without a window.
    [[nodiscard]] std::optional<qint64> ownWindow() const;
    // Opens this workspace's window when it has none, so that a change made
    // from elsewhere (a menu command, the hot key) is seen where it lands.
    void showOwnWindow();

    // --- Picture ------------------------------------------------------------
    [[nodiscard]] const std::optional<ImageSource>& imageSource() const { return m_imageSource; }
    void setImageSource(std::optional<ImageSource> value);
    [[nodiscard]] bool canExtractMore() const;
    void setExtractionCount(qint64 value);

    // --- Palette files in a workspace (AppStateFiles.cpp) ---------------------
    // Lower-case extensions opened as palettes: the palette readers' and the
    // stylesheets' (eight).
    static const QSet<QString>& paletteExtensions();
    // Loads a library palette as the hand-built palette, or into a new window
    // when this one shows a harmony and has a window. Reports by notice.
    void loadPalette(const PaletteStore::Entry& entry);
    // A dropped or opened file: ignored when it is one of our own dragged
    // palettes; a palette by its extension; anything else as a picture.
    void open(const QUrl& url);
    // The save question itself (Save, Discard, Cancel), asked whenever there is
    // something to lose; true to go on. The default of the services' question.
    [[nodiscard]] bool askToSaveChanges(const QString& action);

    // --- Palette file saving (AppStateSave.cpp) --------------------------------
    // Save: back to the bound file, into the bound colour list, or through the
    // name prompt; asks first (after nested loops) when another window saved
    // the same source since this one loaded it. Nothing for an empty palette.
    void savePalette();
    // Writes the palette to a chosen file (ase, gpl or clr) and binds to it;
    // true when it was written.
    bool saveAs(const QString& path, ExportFormat format);
    // Installs the palette as the colour list `name` and binds to it; true
    // when it was written.
    bool savePaletteAs(const QString& name);
    // What the colour picker holds otherwise than the palette names it, for
    // a notice; empty when every name goes in as given.
    [[nodiscard]] QString changedInPicker() const;
    // Labels of the swatches whose alpha a save in `format` drops: "Name (50%)".
    [[nodiscard]] QStringList alphaLost(ExportFormat format) const;
    // What the palette's ASE file held that a write which does not keep that
    // file drops (an export, a save in another format), as parts of a
    // notice: colour models, spot and global types, groups. Empty for a
    // palette not read from an ASE file.
    [[nodiscard]] QStringList aseHeldLost() const;
    // The swatch names as a write gives them: a swatch whose name is still
    // the one its file holds goes in as the file holds it (nameless,
    // "Untitled", as spelled there); the others as paletteNameList().
    [[nodiscard]] QList<std::optional<QString>> namesAsHeld() const;
    // How many swatches a colour list held in another colour space than
    // sRGB; a write gives them in sRGB.
    [[nodiscard]] qint64 otherSpaceSwatches() const;
    // For a palette still bound to the source it was cut from at opening (more
    // than maxSwatches colours), the part of a notice that says a write to
    // another file holds only the first ones; empty otherwise.
    [[nodiscard]] QString cutAtOpening() const;
    // For a palette bound to a file: removes the copies a stopped save left
    // beside it that hold what the file holds, and gives the part of a notice
    // that names the others, kept for the user; empty when there are none.
    [[nodiscard]] QString keptCopies();
    // The part of a write's notice for a file that had other names (hard
    // links) before the write: they still hold what it held, as the write
    // puts a new file under this name only. Empty for none.
    [[nodiscard]] static QString otherNamesKept(qint64 otherNames);
    // The writable format of a file by its extension: ase, gpl or clr.
    [[nodiscard]] static std::optional<ExportFormat> fileFormat(const QUrl& url);
    // "ASE", "GPL", ... for a file; "colour list"; "unsaved".
    [[nodiscard]] QString sourceKind() const;
    // The file's clean absolute path, "list:" and the name, or none.
    [[nodiscard]] std::optional<QString> sourceKey() const;
    // Another workspace saved this source after this one loaded or saved it.
    [[nodiscard]] bool sourceMovedSinceLoad() const;

    // --- Loading and library operations (AppStateLibrary.cpp) ------------------
    // Tells this window apart from others showing a palette of the same display
    // name: "window 2", "ASE", "colour list 1", ...; none without such others.
    [[nodiscard]] std::optional<QString> twinTag() const;
    // Saves the palette as the list `to`, then moves the editable list `from`
    // to the Trash and unbinds the other windows showing it.
    void renamePalette(const QString& from, const QString& to);
    // After nested loops: asks for a copy name and copies a library palette.
    void duplicatePalette(const PaletteStore::Entry& entry);

    // --- Trashing library palettes (AppStateLibrary.cpp) -----------------------
    // Moves a palette file or an editable colour list to the Trash, unbinds the
    // windows showing it and offers "Put Back"; other entries are ignored.
    void trashPalette(const PaletteStore::Entry& entry);

    // --- Palette locations (AppStateLocations.cpp) -----------------------------
    // Application-wide; the workspace they are called on does not matter.
    void addPaletteLocation();
    void rechoosePaletteLocation(const PaletteLocation& location);
    void updatePaletteLocation(const PaletteLocation& location);
    void removePaletteLocation(const PaletteLocation& location);

    // --- Copying and names (AppStateCopy.cpp) ----------------------------------
    // Puts the colour on the clipboard as code in the copy format and as a
    // colour, raises copyTick and says "Copied " and the code.
    void copy(const TvColor& color);
    // The palette's own export name of the colour while the hand-built palette
    // is shown and holds it (same 8-bit colour), else the colour-name list's.
    [[nodiscard]] QString exportName(const TvColor& color) const;
    // The display name, with " · " and the twin tag when there is one.
    [[nodiscard]] QString listName() const;
    // The copy format and its options: the application's settings.
    [[nodiscard]] ColorFormat format() const;
    void setFormat(ColorFormat value);
    [[nodiscard]] FormatOptions formatOptions() const;
    void setFormatOptions(const FormatOptions& value);

    // --- Quick pick (AppStatePick.cpp) -----------------------------------------
    // A screen pick that copies the colour and, by the click's modifier, makes
    // it a seed (Ctrl: first, Alt: last) or adds it to a palette window (Shift).
    // Holds the workspace until the sampler answers.
    void quickPick();

    // --- Picture source (AppStatePicture.cpp) ----------------------------------
    // Decodes a picture file and takes its colours, asking first when the
    // palette has swatches.
    void loadImage(const QUrl& url);
    // The open panel for a picture, then loadImage.
    void chooseImage();
    // Takes the picture's colours again with its emphasis and count, keeping
    // own colours (the default of the services' re-extraction). No undo step.
    void reextractNow();
    // The emphasis of the picture source; dominant without one. Setting it
    // extracts again, also when unchanged.
    [[nodiscard]] PictureEmphasis extractionEmphasis() const;
    void setExtractionEmphasis(PictureEmphasis value);
    [[nodiscard]] bool canExtractFewer() const;
    // The picture's colours still in the palette; 5 without a picture.
    [[nodiscard]] qint64 extractionCount() const;
    // Pins: own colours sampled at a point (0...1, y from the top); 32 at most.
    // A refusal is told in `window` (the one clicked in), else in the own window.
    void addPin(QPointF point, std::optional<qint64> window = std::nullopt);
    void movePin(qint64 index, QPointF point);
    void removePin(qint64 index);

    // --- Geometry -----------------------------------------------------------
    void setQuoteHeight(double value);
    void setIsCollapsed(bool value);

    // --- Window geometry and folding (AppStateGeometry.cpp) -------------------
    // What the sizing rules read, taken now; the screen comes from WorkspaceLinks.
    [[nodiscard]] WorkspaceGeometry::Layout layout() const;
    // The size the window takes when it sizes itself to its content.
    [[nodiscard]] QSizeF openingSize() const;
    // The size a shown window takes again from its content: the opening
    // size with no swatch's detail open, as the window had when the user
    // opened one (a detail opens within the window's size).
    [[nodiscard]] QSizeF refitSize() const;
    // The size a window fits `l` at: where a picture pane shows, at the
    // height where the pane (which follows the window's height) and the
    // window agree, whatever height the window has now.
    [[nodiscard]] static QSizeF fittedSize(WorkspaceGeometry::Layout l, const std::optional<QSize>& pane);
    // 0 without a picture or while the picture has its own window.
    [[nodiscard]] double picturePaneHeight() const;
    [[nodiscard]] WorkspaceGeometry::CompactShown compactShown() const;
    [[nodiscard]] double valuesAreaWidth() const;
    // This window's strip orientation, else the application-wide one. Setting
    // it sets both, and turns a folded window.
    [[nodiscard]] CompactOrientation compactOrientation() const;
    void setCompactOrientation(CompactOrientation value);
    using FoldState = AppStateTypes::FoldState;
    [[nodiscard]] FoldState foldState() const;
    // Folds or unfolds; ignored while a fold animation runs.
    void toggleCollapsed();
    // Ends a fold animation (the window shaper, when a frame change ends).
    void finishUnfold();
    // The default edge windows hang on: left only for the settings text "left".
    [[nodiscard]] HangSide hangSide() const;

    // --- Window sizing and layout (AppStateGeometry.cpp) ----------------------
    // 0, 46 with the picture's own window open, else the pane, the pins'
    // room above and below it, and 89.5.
    [[nodiscard]] double pictureAllowance() const;
    [[nodiscard]] double harmonyExpansionCost() const;
    [[nodiscard]] double contentHeight() const;
    [[nodiscard]] qint64 paletteColumns(qint64 rows) const;
    [[nodiscard]] qint64 columnsOpenAt() const;
    [[nodiscard]] qint64 tilesPerRow() const;
    [[nodiscard]] qint64 tileRows() const;
    [[nodiscard]] double tilesHeight() const;
    [[nodiscard]] qint64 openingRows() const;
    [[nodiscard]] double openingCeiling() const;
    [[nodiscard]] bool paletteNeedsScrolling() const;
    [[nodiscard]] bool viewToggleVisible() const;
    // The window shaper eases the frame over `seconds`: foldProgress goes to 1
    // and foldEaseBegan tells the fold's views how long to take.
    void beginFoldEase(double seconds);

    // --- Swatch drops and moves (AppStateDrops.cpp) ----------------------------
    using Flight = SwatchDrag::Flight;
    // Why the palette cannot take the flight's colour ("already here",
    // "full"), with a notice once per refused colour; none when it can.
    std::optional<QString> refusal(const Flight& flight);
    // Takes the colour in at `index` (none or past the end: at the end); with
    // `moving`, a swatch from another open window's palette moves here as one
    // undo step. False when refused.
    bool receive(const Flight& flight, std::optional<qint64> index, bool moving);
    // Once per window: only a palette's swatch can move.
    void explainMoveRefusal();
    // Reorders the palette as one undo step; nothing for a bad or equal index.
    void moveSwatch(qint64 from, qint64 to);
    void receiveSeed(const Flight& flight, SeedRole role);

    // --- Bench and Contrast links (AppStateLinks.cpp) --------------------------
    // The swatch has a live (not dormant) link on the Bench.
    [[nodiscard]] bool isPaletteSwatchBenched(qint64 index) const;
    // A staged Bench column holds the band's colour (compared as opaque).
    [[nodiscard]] bool isBandBenched(qint64 index) const;
    void toggleBenchedSwatch(qint64 index);
    void toggleBenchedBand(qint64 index);
    void toggleContrast(const TvColor& color, ToastPlace where);
    // Holds the colour on the board in the role (the roles swap when it held the other).
    void sendToContrast(const TvColor& color, ContrastBoard::Role role, ToastPlace where);

    // --- Sending to Contrast (AppStateLinks.cpp) ---------------------------------
    // Sends one colour; on a full board the first entry without a role makes room.
    void sendToContrast(const TvColor& color, ToastPlace where);
    // Sends every swatch the window shows until the board is full.
    void sendAllToContrast();
    // Sorts the board by lightness, with "Undo" on the notice.
    void sortContrastByLightness();

    // --- Settings forwarding, window level and hot key (AppStateSettings.cpp) ----
    // Each reads and writes the shared settings.
    [[nodiscard]] Appearance appearance() const;
    void setAppearance(Appearance value);
    [[nodiscard]] TypeSize typeSize() const;
    void setTypeSize(TypeSize value);
    [[nodiscard]] SwatchBackdrop swatchBackdrop() const;
    void setSwatchBackdrop(SwatchBackdrop value);
    [[nodiscard]] TvColor backdropColour() const;
    void setBackdropColour(const TvColor& value);
    [[nodiscard]] bool showsWatermark() const;
    void setShowsWatermark(bool value);
    // Every set applies the window levels, also of an unchanged value.
    [[nodiscard]] bool alwaysOnTop() const;
    void setAlwaysOnTop(bool value);
    // Turning it off forgets that this window folded itself.
    [[nodiscard]] bool collapseWhenInactive() const;
    void setCollapseWhenInactive(bool value);
    [[nodiscard]] bool includeSystemPalettes() const;
    void setIncludeSystemPalettes(bool value);
    [[nodiscard]] bool rescanOnLaunch() const;
    void setRescanOnLaunch(bool value);
    [[nodiscard]] QString rgbProfile() const;
    void setRgbProfile(const QString& value);
    [[nodiscard]] QString cmykProfile() const;
    void setCmykProfile(const QString& value);
    [[nodiscard]] LabIlluminant labIlluminant() const;
    void setLabIlluminant(LabIlluminant value);
    // Every set applies the hot key.
    [[nodiscard]] bool hotKeyEnabled() const;
    void setHotKeyEnabled(bool value);
    [[nodiscard]] HotKeyCombo hotKeyCombo() const;
    void setHotKeyCombo(HotKeyCombo value);
    // format() and formatOptions() are declared with copying.
    void setHangSide(HangSide value);
    // Floats every visible workspace window that is folded, or all of them
    // while alwaysOnTop is on; the others go back to the normal level.
    static void applyWindowLevel();
    // Registers the pick hot key (or releases it) and says what a press does.
    static void applyHotKey();
    // With collapseWhenInactive: fold on leaving the application, and unfold
    // on returning only a window that folded itself.
    void applicationBecameActive();
    void applicationResignedActive();

    // --- Setters of the observed and plain fields. Fields written through an
    // operation above (first, last, mode, customPalette, ...) have their setters
    // there. Each field's getter, what it holds and its signal are in AppStateFields.h.

    // --- Identity and saving
    void setPendingFrame(std::optional<QRectF> value);
    void setUntitledName(QString value);
    void setLoadedVersion(qint64 value);

    // --- Seeds and generation
    void setLastIsExplicit(bool value);

    // --- Hand-built palette
    void setPaletteSwatchIDs(std::vector<QUuid> value);
    void setPaletteNames(QHash<QUuid, QString> value);
    void setRenamingSwatch(std::optional<qint64> value);
    void setPaletteIsDirty(bool value);
    void setReplacingPalette(bool value);
    void setPaletteJustChanged(bool value);
    void setCopyTick(qint64 value);
    void setHexFieldRequest(std::optional<qint64> value);

    // --- Selection and expansion
    void setHoveredSwatch(std::optional<qint64> value);
    void setClosingSwatches(std::set<qint64> value);
    void setWalkCursor(std::optional<qint64> value);
    void setEditingBands(std::set<qint64> value);
    void setPickerHue(std::map<qint64, double> value);
    void setClosingBands(std::set<qint64> value);
    void setEditorBuffer(std::optional<EditorBuffer> value);
    void setVision(Vision value);

    // --- Drag state
    void setFileIsOver(bool value);
    void setDraggingSwatch(std::optional<qint64> value);
    void setSwatchIsOver(bool value);
    void setDraggingPaletteOut(bool value);
    void setRefusedFlight(std::optional<TvColor> value);
    void setMoveRefusalExplained(bool value);
    void setRevealSwatch(std::optional<qint64> value);

    // --- Picture
    void setIsPictureWindowOpen(bool value);
    void setViewBeforePicture(std::optional<PaletteDisplay> value);
    void setKeptFromBefore(std::vector<TvColor> value);
    void setPinSwatchIDs(std::set<QUuid> value);

    // --- Geometry and folding
    void setWindowSize(QSizeF value);
    void setModeSizes(std::map<QString, QSizeF> value);
    void setMeasuredExpansionHeights(std::map<qint64, double> value);
    void setMeasuredEditorHeight(double value);
    void setMeasuredHeight(double value);
    void setTopChromeHeight(double value);
    void setBottomChromeHeight(double value);
    void setWindowSizeStale(bool value);
    void setWindowEasing(bool value);
    void setUnfolding(bool value);
    void setFoldTransition(std::optional<FoldTransition> value);
    void setFoldProgress(double value);
    void setFoldFullSize(QSizeF value);
    void setFoldFrameSize(QSizeF value);
    void setOwnOrientation(std::optional<CompactOrientation> value);
    void setIsHung(bool value);
    void setCollapsedAutomatically(bool value);

private:
    template <typename T> bool assign(T& field, T value, void (AppState::*signal)())
    {
        const bool changed = !AppStateDetail::same(field, value);
        field = std::move(value);
        if (changed)
            emit(this->*signal)();
        return changed;
    }

    // Drops and moves: the leaving window gives the swatch up.
    void release(const Flight& flight, AppState& movedTo, const QUuid& swatch);

    void restore();
    void applyStored(const Stored& record, bool includeContent);
    void scheduleSave();
    void reshape();
    void transitionWindow();
    // A measure of the empty window moved from `old` to `value`: it fits its
    // quote and chrome again, after the layout that measured it.
    void fitEmptyAgain(double old, double value);
    void reconcileBench();
    void setRowHeight(qint64 index, double height);
    void resetRowHeights();
    // Palette row `index` is about to leave: what the list keeps by row
    // moves up with the rows after it.
    void forgetPaletteRow(qint64 index);
    qint64 rowCount() const;
    void appendSwatches(const std::vector<TvColor>& colors, const std::vector<std::optional<QString>>& names);
    std::optional<qint64> indexOfSameSwatch(const TvColor& color) const;
    void reextract();

    // Palette file saving and loading.
    void saveWithoutAsking();
    void askAboutMovedSource();
    // Before writing over the bound source: refuses a file this user may not
    // write (offering Save As), and asks when the palette holds fewer colours
    // than the source did (cut on loading), when only part of the file could
    // be read, or when the file changed on disk since it was read or written
    // here. With `savingAs`, Save As chose the source's own file, and the
    // panel already asked about replacing it. True to go on writing.
    bool mayWriteOverSource(bool savingAs = false);
    void saveBack(const QUrl& url);
    // Reads the bound file again when this run has not read it (a restored
    // workspace), so that a write in its format keeps what it holds.
    void takeUpSource(ExportFormat format);
    // What a write takes from the bound file: its document, each swatch's
    // record in it, and the names to write (namesAsHeld, by identity or record).
    struct NamesToWrite {
        const PaletteFile::Document* document = nullptr;
        QList<std::optional<qsizetype>> records;
        QList<std::optional<QString>> names;
    };
    [[nodiscard]] NamesToWrite namesToWrite() const;
    // Writes the palette whole; the reason for the user on failure. On
    // success, what the file now holds is remembered (its digest).
    std::optional<QString> write(ExportFormat format, const QString& path, const QString& name);
    // The notice's tail for what a save in `format` could not keep (alpha,
    // colours beyond the format's range, what the file held); empty when
    // nothing was lost.
    QString lostOnSave(ExportFormat format, const QString& extension) const;
    void recordSaved();
    void takeSaved(const AppState& from);
    void apply(const std::vector<TvColor>& colors, const QString& name, const std::optional<QUrl>& url,
               const std::vector<std::optional<QString>>& swatchNames,
               const PaletteFile::Opened* opened = nullptr);
    static void upsertAvailablePalette(const PaletteStore::Entry& entry);
    static QString uniquePaletteName(const QString& base);
    static std::optional<QString> askForCopyName(const PaletteStore::Entry& entry, const QString& suggested,
                                                 const std::optional<QString>& note);
    void duplicatePalette(const PaletteStore::Entry& entry, const QString& name);

    // Picture source.
    enum class ExistingPalette { replace, add, cancel };
    ExistingPalette askAboutExisting(const QString& fileName) const;
    void absorb(const QImage& image, const QString& fileName, const std::vector<TvColor>& keeping);
    void pictureDecoded(const PictureFile::Decoded& decoded, const QString& fileName, qint64 decodeMs);
    void applyExtraction(bool arriving);
    void imageSourceWentAway(const QImage& earlier);

    // After-change steps.
    void firstDidChange(const std::optional<TvColor>& old);
    void lastDidChange(const std::optional<TvColor>& old);
    void modeDidChange(HarmonyMode old);
    void customPaletteDidChange();
    void selectedSwatchDidChange(const std::optional<qint64>& old);
    void expandedBandsDidChange(const std::set<qint64>& old);

    [[nodiscard]] const QString& windowViewKey() const;

    // Fixed identity.
    const QUuid m_id;
    const bool m_isPrimary;
    // The key this window's own palette view is kept under (windowViewKey()), written out when first asked.
    mutable QString m_windowViewKey;
    // The display paletteDisplay() last gave, which the views show.
    mutable std::optional<PaletteDisplay> m_readDisplay;
    Quote m_quote;

    qint64 m_steps = 5;
    std::shared_ptr<WorkspaceSeam::ScheduledWork> m_persistWorkItem;
    bool m_savePending = false;
    std::optional<ImageSource> m_imageSource;
    quint64 m_pictureLoads = 0; // a newer load wins over one still decoding
    QPointer<RowAnimator> m_listTimeline;
    RowHeights m_displayedRowHeights;
    struct BandsCache {
        BandsKey key;
        std::shared_ptr<const Bands> bands;
    };
    mutable std::optional<BandsCache> m_bandsCache;

    // Private writers of observed fields.
    void setRestoring(bool value);
    void setDefaultingLast(bool value);
    void setModeJustChanged(bool value);
    void setCustomPaletteVersion(qint64 value);

    using FileKept = AppStateTypes::FileKept;
    std::optional<FileKept> m_fileKept{};
    // The source's colours beyond the palette's limit, left out on loading:
    // a save over that source asks first.
    qint64 m_leftOut = 0;
    std::optional<QString> m_leftOutSource{};
    // The colours the last setCustomPalette left out, and whether its caller
    // tells them in a notice of its own.
    qint64 m_cutNow = 0;
    bool m_callerTellsCut = false;
};
