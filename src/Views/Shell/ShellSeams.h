#pragma once

#include <QStringList>

#include "Model/HangSide.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPoint>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class AppState;
class QWidget;

// What the shell uses of components that land after it: the Bench, the
// colour cards, the window shaper, the global hot key and the workspace
// operations not yet on AppState. The application fills every member at
// start; tests start from harmless defaults and replace what they watch.
// Main thread only.
struct ShellSeams {
    static ShellSeams& shared();
    // The members still empty; the application fills them all at start.
    [[nodiscard]] QStringList missing() const;
    // Puts every member back to a harmless default (tests).
    static void resetToDefaults();

    // --- Bench
    std::function<void()> restoreBench;
    std::function<bool()> benchWasOpenAtLastQuit;
    std::function<void()> captureBenchForQuit;
    std::function<void()> clearBenchAsking;

    // --- Colour cards
    // One card open at quit, as its record ("color" and "frame" only), or
    // none with a description when it cannot be encoded.
    struct CardRecord {
        std::optional<QJsonObject> json;
        QString description;
    };
    // The visible cards, in the order they registered.
    std::function<std::vector<CardRecord>()> openCardRecords;
    // Opens a card for one element of "TaveloCards" through the card hook;
    // false when the element is not a card request.
    std::function<bool(const QJsonValue&)> openRecordedCard;
    // Each shown workspace window hands over the action that opens a "card"
    // window for a request value; the cards install it as their hook.
    std::function<void(std::function<void(const QVariant&)>)> installCardOpener;

    // --- Window shaper
    std::function<void()> watchWindows;
    std::function<void(QWidget*, AppState&, std::optional<QRectF> restoredFrame)> attachWindow;
    std::function<std::optional<HangSide>(QWidget*, AppState&)> hungSide;
    std::function<void(QWidget*, AppState&, std::optional<HangSide>)> toggleHang;
    std::function<void(QWidget*, AppState&, HangSide)> moveHang;
    // A drag by the title row starts on a hung window: take it out of its hang
    // so that the pointer (global, at the press) keeps its place in it.
    std::function<void(QWidget*, AppState&, const QPoint& pressedAt)> disengageForDrag;
    // A window moved by hand with a drag handle: the move starts, and ends at
    // mouse-up (the shaper then re-places the hang stacks it held back).
    std::function<void(QWidget*)> manualMoveStarted;
    std::function<void(QWidget*)> manualMoveEnded;

    // --- Workspace operations
    // Opens a palette file, stylesheet or picture in the workspace.
    std::function<void(AppState&, const QUrl&)> openFile;
    // Lower-case extensions that open as palettes.
    std::function<QSet<QString>()> paletteExtensions;
    // The palette's display name, with its twin tag when another window shows
    // the same name.
    std::function<QString(const AppState&)> listName;
    std::function<void(AppState&)> applicationBecameActive;
    std::function<void(AppState&)> applicationResignedActive;
    // Registers or releases the global hot key for the workspaces.
    std::function<void(AppState&)> applyHotKey;
};
