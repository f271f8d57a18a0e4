#pragma once

#include "appearance/Theme.h"
#include "appearance/ThemeStore.h"
#include "appearance/ThemedAppearancePane.h"

namespace tilvane {

class LayoutAppearancePreview;

// The "Layout Appearance" pane: the frame and fill of the layout overlay's
// cells and the letter badge in them, with a live preview and a library of
// saved Theme records under "savedThemes". Applying a theme writes the
// label position only when it names a position.
class AppearancePreferencesView final : public ThemedAppearancePane<Theme, ThemeStore>
{
    Q_OBJECT

public:
    explicit AppearancePreferencesView(QWidget *parent = nullptr);
    ~AppearancePreferencesView() override;

    LayoutAppearancePreview *preview() const { return m_preview; }

protected:
    QString resetTitle() const override;
    QString resetMessage() const override;
    QDialog *makeThemesListSheet() override;

private:
    LayoutAppearancePreview *m_preview = nullptr;
};

} // namespace tilvane
