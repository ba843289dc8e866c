// What a workspace holds, field by field: the storage and the getter of each
// observed or plain field, and the change signals. AppState declares the setters.
#pragma once

#include "Model/BlendSpace.h"
#include "Model/HarmonyMode.h"
#include "Model/TvColor.h"
#include "Services/Vision.h"
#include "Workspace/AppStateTypes.h"

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <map>
#include <optional>
#include <set>
#include <vector>

class AppStateFields : public QObject {
    Q_OBJECT

public:
    using CompactOrientation = AppStateTypes::CompactOrientation;
    using EditorBuffer = AppStateTypes::EditorBuffer;
    using FoldTransition = AppStateTypes::FoldTransition;
    using PaletteDisplay = AppStateTypes::PaletteDisplay;

    // --- Identity and saving
    // Set while a saved record or seeds are being applied (written by the workspace itself)
    [[nodiscard]] bool restoring() const { return m_restoring; }
    // A restored window frame waiting for the window
    [[nodiscard]] const std::optional<QRectF>& pendingFrame() const { return m_pendingFrame; }
    // The name shown while the palette has no name (plain: no signal)
    [[nodiscard]] const QString& untitledName() const { return m_untitledName; }
    // Save version of the palette source when loaded or last saved (plain: no signal)
    [[nodiscard]] qint64 loadedVersion() const { return m_loadedVersion; }

    // --- Seeds and generation
    // The first seed, the base of every harmony
    [[nodiscard]] const std::optional<TvColor>& first() const { return m_first; }
    // The last seed was set by the user, not defaulted to white
    [[nodiscard]] bool lastIsExplicit() const { return m_lastIsExplicit; }
    // Raised while the first seed defaults the last one (written by the workspace itself)
    [[nodiscard]] bool defaultingLast() const { return m_defaultingLast; }
    // The last seed, the far end of ramps and shades
    [[nodiscard]] const std::optional<TvColor>& last() const { return m_last; }
    // The space bands are interpolated in
    [[nodiscard]] BlendSpace blendSpace() const { return m_blendSpace; }
    // The harmony mode, or the hand-built palette
    [[nodiscard]] HarmonyMode mode() const { return m_mode; }
    // Colours in each anchor's band of shades
    [[nodiscard]] qint64 shadesPerAnchor() const { return m_shadesPerAnchor; }
    // Raised by a change of mode until nested loops end (written by the workspace itself)
    [[nodiscard]] bool modeJustChanged() const { return m_modeJustChanged; }

    // --- Hand-built palette
    // The palette's colours, at most 256
    [[nodiscard]] const std::vector<TvColor>& customPalette() const { return m_customPalette; }
    // Raised by every assignment to customPalette (written by the workspace itself)
    [[nodiscard]] qint64 customPaletteVersion() const { return m_customPaletteVersion; }
    // One identity per swatch, parallel to customPalette
    [[nodiscard]] const std::vector<QUuid>& paletteSwatchIDs() const { return m_paletteSwatchIDs; }
    // The swatches' own names by identity
    [[nodiscard]] const QHash<QUuid, QString>& paletteNames() const { return m_paletteNames; }
    // The swatch whose name is being edited
    [[nodiscard]] const std::optional<qint64>& renamingSwatch() const { return m_renamingSwatch; }
    // The palette has changes not saved to its source
    [[nodiscard]] bool paletteIsDirty() const { return m_paletteIsDirty; }
    // Set while the palette is replaced whole (not an edit)
    [[nodiscard]] bool replacingPalette() const { return m_replacingPalette; }
    // The palette was just replaced whole; views animate it
    [[nodiscard]] bool paletteJustChanged() const { return m_paletteJustChanged; }
    // Raised on every copy of a colour
    [[nodiscard]] qint64 copyTick() const { return m_copyTick; }
    // The swatch whose hex field should take the keyboard
    [[nodiscard]] const std::optional<qint64>& hexFieldRequest() const { return m_hexFieldRequest; }

    // --- Selection and expansion
    // The swatch under the pointer (plain: no signal)
    [[nodiscard]] const std::optional<qint64>& hoveredSwatch() const { return m_hoveredSwatch; }
    // The selected swatch or band
    [[nodiscard]] const std::optional<qint64>& selectedSwatch() const { return m_selectedSwatch; }
    // Palette rows being animated closed
    [[nodiscard]] const std::set<qint64>& closingSwatches() const { return m_closingSwatches; }
    // The row reached by walking with the keyboard
    [[nodiscard]] const std::optional<qint64>& walkCursor() const { return m_walkCursor; }
    // Bands whose detail is open
    [[nodiscard]] const std::set<qint64>& expandedBands() const { return m_expandedBands; }
    // Bands whose inline editor is open
    [[nodiscard]] const std::set<qint64>& editingBands() const { return m_editingBands; }
    // The picker hue remembered per band
    [[nodiscard]] const std::map<qint64, double>& pickerHue() const { return m_pickerHue; }
    // Bands being animated closed
    [[nodiscard]] const std::set<qint64>& closingBands() const { return m_closingBands; }
    // The colour editors' pending typed edit
    [[nodiscard]] const std::optional<EditorBuffer>& editorBuffer() const { return m_editorBuffer; }
    // This window's colour-vision simulation
    [[nodiscard]] Vision vision() const { return m_vision; }

    // --- Drag state
    // A file is dragged over the window
    [[nodiscard]] bool fileIsOver() const { return m_fileIsOver; }
    // The swatch being dragged
    [[nodiscard]] const std::optional<qint64>& draggingSwatch() const { return m_draggingSwatch; }
    // A swatch is dragged over the palette
    [[nodiscard]] bool swatchIsOver() const { return m_swatchIsOver; }
    // The whole palette is being dragged out
    [[nodiscard]] bool draggingPaletteOut() const { return m_draggingPaletteOut; }
    // The colour of the swatch drag last refused (plain: no signal)
    [[nodiscard]] const std::optional<TvColor>& refusedFlight() const { return m_refusedFlight; }
    // The move-refusal notice was shown in this window (plain: no signal)
    [[nodiscard]] bool moveRefusalExplained() const { return m_moveRefusalExplained; }
    // The swatch the palette list should scroll to
    [[nodiscard]] const std::optional<qint64>& revealSwatch() const { return m_revealSwatch; }

    // --- File binding
    // The palette's name; none while untitled
    [[nodiscard]] const std::optional<QString>& currentPaletteName() const { return m_currentPaletteName; }
    // The file the palette was loaded from or saved to
    [[nodiscard]] const std::optional<QUrl>& currentPaletteURL() const { return m_currentPaletteURL; }

    // --- Picture
    // The separate picture window is open
    [[nodiscard]] bool isPictureWindowOpen() const { return m_isPictureWindowOpen; }
    // The palette display before a picture arrived
    [[nodiscard]] const std::optional<PaletteDisplay>& viewBeforePicture() const
    {
        return m_viewBeforePicture;
    }
    // Palette colours there before a picture's colours (plain: no signal)
    [[nodiscard]] const std::vector<TvColor>& keptFromBefore() const { return m_keptFromBefore; }
    // Swatches the picture extraction keeps track of (plain: no signal)
    [[nodiscard]] const std::set<QUuid>& pinSwatchIDs() const { return m_pinSwatchIDs; }

    // --- Geometry and folding
    // The measured window size
    [[nodiscard]] const QSizeF& windowSize() const { return m_windowSize; }
    // The window size remembered per layout key
    [[nodiscard]] const std::map<QString, QSizeF>& modeSizes() const { return m_modeSizes; }
    // Measured heights of open details
    [[nodiscard]] const std::map<qint64, double>& measuredExpansionHeights() const
    {
        return m_measuredExpansionHeights;
    }
    // Measured height of the inline colour editor
    [[nodiscard]] double measuredEditorHeight() const { return m_measuredEditorHeight; }
    // Measured content height
    [[nodiscard]] double measuredHeight() const { return m_measuredHeight; }
    // Measured height of the quotation area
    [[nodiscard]] double quoteHeight() const { return m_quoteHeight; }
    // Measured height above the palette
    [[nodiscard]] double topChromeHeight() const { return m_topChromeHeight; }
    // Measured height below the palette
    [[nodiscard]] double bottomChromeHeight() const { return m_bottomChromeHeight; }
    // The window size must be measured again
    [[nodiscard]] bool windowSizeStale() const { return m_windowSizeStale; }
    // The window frame is being eased
    [[nodiscard]] bool windowEasing() const { return m_windowEasing; }
    // The window is folded to its strip
    [[nodiscard]] bool isCollapsed() const { return m_isCollapsed; }
    // Set while the window unfolds
    [[nodiscard]] bool unfolding() const { return m_unfolding; }
    // The running fold animation
    [[nodiscard]] const std::optional<FoldTransition>& foldTransition() const { return m_foldTransition; }
    // Progress of the fold animation, 0 to 1
    [[nodiscard]] double foldProgress() const { return m_foldProgress; }
    // The unfolded content size kept during a fold
    [[nodiscard]] const QSizeF& foldFullSize() const { return m_foldFullSize; }
    // The frame size used while folding
    [[nodiscard]] const QSizeF& foldFrameSize() const { return m_foldFrameSize; }
    // This window's own strip orientation
    [[nodiscard]] const std::optional<CompactOrientation>& ownOrientation() const { return m_ownOrientation; }
    // The window hangs on a screen edge
    [[nodiscard]] bool isHung() const { return m_isHung; }
    // Folded because the application went inactive (plain: no signal)
    [[nodiscard]] bool collapsedAutomatically() const { return m_collapsedAutomatically; }

signals:
    void stepCountChanged();
    void imageSourceChanged();
    void persistWorkItemChanged();
    void restoringChanged();
    void pendingFrameChanged();
    void firstChanged();
    void lastIsExplicitChanged();
    void defaultingLastChanged();
    void lastChanged();
    void blendSpaceChanged();
    void modeChanged();
    void shadesPerAnchorChanged();
    void modeJustChangedChanged();
    void customPaletteChanged();
    void customPaletteVersionChanged();
    void paletteSwatchIDsChanged();
    void paletteNamesChanged();
    void renamingSwatchChanged();
    void paletteIsDirtyChanged();
    void replacingPaletteChanged();
    void paletteJustChangedChanged();
    void copyTickChanged();
    void hexFieldRequestChanged();
    void selectedSwatchChanged();
    void closingSwatchesChanged();
    void walkCursorChanged();
    void expandedBandsChanged();
    void editingBandsChanged();
    void pickerHueChanged();
    void closingBandsChanged();
    void editorBufferChanged();
    void visionChanged();
    void fileIsOverChanged();
    void draggingSwatchChanged();
    void swatchIsOverChanged();
    void draggingPaletteOutChanged();
    void revealSwatchChanged();
    void currentPaletteNameChanged();
    void currentPaletteURLChanged();
    void isPictureWindowOpenChanged();
    void viewBeforePictureChanged();
    void paletteDisplayChanged();
    void windowSizeChanged();
    void modeSizesChanged();
    void measuredExpansionHeightsChanged();
    void measuredEditorHeightChanged();
    void measuredHeightChanged();
    void quoteHeightChanged();
    void topChromeHeightChanged();
    void bottomChromeHeightChanged();
    void windowSizeStaleChanged();
    void windowEasingChanged();
    void isCollapsedChanged();
    void unfoldingChanged();
    void foldTransitionChanged();
    void foldProgressChanged();
    void foldFullSizeChanged();
    void foldFrameSizeChanged();
    void ownOrientationChanged();
    void isHungChanged();
    // The fold's views ease to foldProgress over this many seconds.
    void foldEaseBegan(double seconds);
    // Fields open for editing commit what they hold and close.
    void openEditsEnding();

protected:
    explicit AppStateFields(QObject* parent) : QObject(parent) {}

    // Identity and saving
    bool m_restoring = false;
    std::optional<QRectF> m_pendingFrame{};
    QString m_untitledName{};
    qint64 m_loadedVersion = 0;

    // Seeds and generation
    std::optional<TvColor> m_first{};
    bool m_lastIsExplicit = false;
    bool m_defaultingLast = false;
    std::optional<TvColor> m_last{};
    BlendSpace m_blendSpace = BlendSpace::sRGB;
    HarmonyMode m_mode = HarmonyMode::paletteBuilder;
    qint64 m_shadesPerAnchor = 1;
    bool m_modeJustChanged = false;

    // Hand-built palette
    std::vector<TvColor> m_customPalette{};
    qint64 m_customPaletteVersion = 0;
    std::vector<QUuid> m_paletteSwatchIDs{};
    QHash<QUuid, QString> m_paletteNames{};
    std::optional<qint64> m_renamingSwatch{};
    bool m_paletteIsDirty = false;
    bool m_replacingPalette = false;
    bool m_paletteJustChanged = false;
    qint64 m_copyTick = 0;
    std::optional<qint64> m_hexFieldRequest{};

    // Selection and expansion
    std::optional<qint64> m_hoveredSwatch{};
    std::optional<qint64> m_selectedSwatch{};
    std::set<qint64> m_closingSwatches{};
    std::optional<qint64> m_walkCursor{};
    std::set<qint64> m_expandedBands{};
    std::set<qint64> m_editingBands{};
    std::map<qint64, double> m_pickerHue{};
    std::set<qint64> m_closingBands{};
    std::optional<EditorBuffer> m_editorBuffer{};
    Vision m_vision = Vision::typical;

    // Drag state
    bool m_fileIsOver = false;
    std::optional<qint64> m_draggingSwatch{};
    bool m_swatchIsOver = false;
    bool m_draggingPaletteOut = false;
    std::optional<TvColor> m_refusedFlight{};
    bool m_moveRefusalExplained = false;
    std::optional<qint64> m_revealSwatch{};

    // File binding
    std::optional<QString> m_currentPaletteName{};
    std::optional<QUrl> m_currentPaletteURL{};

    // Picture
    bool m_isPictureWindowOpen = false;
    std::optional<PaletteDisplay> m_viewBeforePicture{};
    std::vector<TvColor> m_keptFromBefore{};
    std::set<QUuid> m_pinSwatchIDs{};

    // Geometry and folding
    QSizeF m_windowSize{};
    std::map<QString, QSizeF> m_modeSizes{};
    std::map<qint64, double> m_measuredExpansionHeights{};
    double m_measuredEditorHeight = 226;
    double m_measuredHeight = 0;
    double m_quoteHeight = 0;
    double m_topChromeHeight = 0;
    double m_bottomChromeHeight = 0;
    bool m_windowSizeStale = false;
    bool m_windowEasing = false;
    bool m_isCollapsed = false;
    bool m_unfolding = false;
    std::optional<FoldTransition> m_foldTransition{};
    double m_foldProgress = 0;
    QSizeF m_foldFullSize{};
    QSizeF m_foldFrameSize{};
    std::optional<CompactOrientation> m_ownOrientation{};
    bool m_isHung = false;
    bool m_collapsedAutomatically = false;
};
