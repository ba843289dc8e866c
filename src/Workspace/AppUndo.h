#pragma once

#include "Contrast/ContrastBoard.h"
#include "Model/BenchColumn.h"
#include "Model/BenchSelection.h"
#include "Model/BenchWell.h"
#include "Model/TvColor.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class AppState;

// The one undo history of the application: whole snapshots of a workspace's
// palette, of a workspace's seeds, of the Bench, or of a swatch moved between
// two windows, and the changes of the Contrast board. At most 30 steps. A
// checkpoint with a key folds into the top step of the same kind, window and
// key while the left mouse button is held in the same gesture, or, with the
// button up, within 2.0 s of that step's last refresh. Nothing is saved.
// Main thread only.
//
// Every step has an identity (`id`): a notice's "Undo" undoes its own step
// and nothing once another step is on top. The mouse state and the clock are
// replaceable, so tests need no real mouse.
class AppUndo : public QObject {
    Q_OBJECT

public:
    struct Entry {
        // The hand-built palette of one window, with its name, file and unsaved flag.
        struct Palette {
            QUuid window;
            std::vector<TvColor> colors;
            std::vector<QUuid> swatchIDs;
            QHash<QUuid, QString> names;
            std::optional<QString> name;
            std::optional<QUrl> url;
            bool dirty = false;
            std::optional<QString> key;
            QDateTime at;
        };
        // The Bench's columns and wells, and the item that was active.
        struct Bench {
            std::vector<BenchColumn> columns;
            std::vector<BenchWell> wells;
            std::optional<QString> key;
            QDateTime at;
            std::optional<BenchSelection> active;
        };
        // The two seeds of one window.
        struct Seeds {
            QUuid window;
            std::optional<TvColor> first;
            std::optional<TvColor> last;
            bool lastIsExplicit = false;
            QDateTime at;
        };
        // One change of the Contrast board: how it stood before and after, and
        // its name. Undo and redo carry only that change over what came since.
        struct Contrast {
            ContrastBoard::Layout before;
            ContrastBoard::Layout after;
            QString title;
            QString telling;
            std::optional<ContrastBoard::Entry> letGo;
        };
        // A swatch moved between windows: the palette it left and the one it joined.
        struct Move {
            std::shared_ptr<const Entry> source;
            std::shared_ptr<const Entry> target;
        };

        // One action that changed two things (a palette and the Contrast
        // board): both go back and forth together, named by the first.
        struct Joined {
            std::shared_ptr<const Entry> first;
            std::shared_ptr<const Entry> second;
        };

        std::variant<Palette, Bench, Seeds, Move, Contrast, Joined> step;
        quint64 id = 0;

        static Entry seeds(const QUuid& window, std::optional<TvColor> first, std::optional<TvColor> last,
                           bool lastIsExplicit);
        [[nodiscard]] std::optional<QString> key() const;
        // True for a palette or seeds step of the window, or a move touching it.
        [[nodiscard]] bool belongsTo(const QUuid& window) const;
    };

    static AppUndo& shared();

    [[nodiscard]] const std::vector<Entry>& entries() const { return m_entries; }
    [[nodiscard]] const std::vector<Entry>& redos() const { return m_redos; }
    // "Undo " / "Redo " and the description of the next step ("Undo " alone when none).
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString redoTitle() const;
    [[nodiscard]] static QString describe(const Entry* entry);

    // Records a step: empties the redo steps and drops the oldest beyond 30.
    // Within a OneStep, a step after the first joins it.
    void append(Entry entry);
    // While one lives, what is recorded is one step (a user action that
    // changes a palette and the Contrast board), so its notice's Undo finds it.
    class OneStep {
    public:
        OneStep();
        ~OneStep();
        OneStep(const OneStep&) = delete;
        OneStep& operator=(const OneStep&) = delete;
    };
    // The window's palette before a change, folding into the top step when allowed.
    void checkpointPalette(const AppState& state, const std::optional<QString>& key);
    void checkpointBench(std::vector<BenchColumn> columns, std::vector<BenchWell> wells,
                         const std::optional<QString>& key, std::optional<BenchSelection> active = std::nullopt);
    // Turns the top palette step of `target` into a move that also restores
    // `from`; without one, records `from` as a step of its own.
    void extendTopToMove(const AppState& from, const AppState& target);
    // Records a change of the Contrast board as a step of its own; its id.
    quint64 recordContrast(const ContrastBoard::Change& change);
    // A palette step of the window as it is now (no key).
    [[nodiscard]] Entry snapshot(const AppState& state) const;

    // Undo and redo. While a text field is edited they belong to its own text undo.
    void undo();
    void redo();
    // Undoes the top step when it is the given step; false otherwise.
    bool undoStep(quint64 id);
    [[nodiscard]] std::optional<quint64> topStepID() const;
    // A closed window's steps leave both lists; Bench steps stay.
    void discardEntries(const QUuid& window);

    // --- Mouse gestures and time ---
    // Called for every release of the left mouse button (the installed watch does).
    void noteLeftButtonReleased() { ++m_gesture; }
    void setLeftButtonProbe(std::function<bool()> probe);
    void setClock(std::function<QDateTime()> clock);
    [[nodiscard]] qint64 gesture() const { return m_gesture; }
    // Empties the history and restores the real mouse and clock (tests).
    void reset();

signals:
    void entriesChanged();
    void redosChanged();

private:
    AppUndo();

    void move(bool redo);
    [[nodiscard]] bool mayCoalesce(const QDateTime& topAt) const;
    [[nodiscard]] std::optional<Entry> present(const Entry& entry) const;
    void apply(const Entry& entry, bool redo);
    // Shows an undo's notice in the window in front, naming the workspace
    // window it changed when that is another.
    void tell(const AppState& state, const QString& what, bool redo) const;
    void watchMouse();
    [[nodiscard]] QDateTime now() const { return m_clock(); }
    quint64 nextID() { return m_nextID++; }

    std::vector<Entry> m_entries;
    std::vector<Entry> m_redos;
    qint64 m_gesture = 0;
    qint64 m_topGesture = -1;
    bool m_watching = false;
    int m_oneStepDepth = 0;
    std::optional<quint64> m_oneStepFirst;
    quint64 m_nextID = 1;
    std::function<bool()> m_leftButtonDown;
    std::function<QDateTime()> m_clock;
};
