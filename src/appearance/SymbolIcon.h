#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tilvane {

// The small monochrome symbols of the preferences window and the tray: an
// SVG of our resources drawn in one colour (like a template image, its
// shape is all that counts), or the icon theme's own icon where the desktop
// has one of that name.
struct SymbolIcon final
{
    // The resource path of one of our symbols, by its file name without
    // ".svg" ("general", "trash").
    static QString resource(const QString &name);
    // The icon theme's `themeName` when the desktop's theme has it, else the
    // resource symbol in the palette's text colour.
    static QIcon themed(const QString &themeName, const QString &resource);
    // The resource symbol in `color` at the usual icon sizes; a null icon
    // when the resource does not load.
    static QIcon fromResource(const QString &resource, const QColor &color);
    // The resource symbol drawn in `color`, `size` device-independent pixels
    // square at `devicePixelRatio`; a null pixmap when it does not load.
    static QPixmap pixmap(const QString &resource, int size, const QColor &color,
                          qreal devicePixelRatio = 1.0);
};

} // namespace tilvane
