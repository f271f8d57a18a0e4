/*
 * Translates modifier bits between representations by walking kModifierKeys, so bits absent from
 * that table are dropped.
 */
#include "platform/ModifierKeys.h"

namespace tilvane {

quint32 carbonMaskForFlags(quint64 modifierFlags)
{
    quint32 mask = 0;
    // Command with Shift, 0x120000, becomes 0x300.
    for (const ModifierKey &key : kModifierKeys)
        if (modifierFlags & key.appKit)
            mask |= key.carbon;
    return mask;
}

quint64 modifierFlagsForQt(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    for (const ModifierKey &key : kModifierKeys)
        if (modifiers & key.qt)
            flags |= key.appKit;
    return flags;
}

} // namespace tilvane
