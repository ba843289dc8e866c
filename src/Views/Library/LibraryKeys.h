#pragma once

class QWidget;

// The library's keyboard handling.
struct LibraryKeys {
    struct Catcher {
        // Keeps drops away from a text field that has the focus, so text,
        // colours and files dropped on the search field reach the library's
        // own drop handling instead of the caret. Anything else is left alone;
        // the refusal is renewed after the current event, in case the field
        // took drops again.
        static void refuseDrops(QWidget* focus);
    };
};
