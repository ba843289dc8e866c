#pragma once

#include <QString>

#include <vector>

// A quotation for the empty state of a workspace window.
struct Quote {
    QString text; // translated with the locale of the first use
    QString author;

    friend bool operator==(const Quote&, const Quote&) = default;

    // The seven quotations, built once on first use.
    static const std::vector<Quote>& all();
};
