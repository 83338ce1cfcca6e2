#pragma once
// Common base of the kit's widget styles.

#include <QCommonStyle>

namespace Pelqa::Style {

class BaseStyle : public QCommonStyle {
public:
    // True for the flat, rounded look; the classic PelqaStyle family answers false.
    virtual bool isModernStyle() const = 0;
};

} // namespace Pelqa::Style
