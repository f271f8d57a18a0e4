#pragma once

#include "appearance/AppearancePaneFrame.h"
#include "appearance/Theme.h"

#include <memory>

namespace tilvane {

class LayoutAppearancePreview;
class ThemeStore;

// The "Layout Appearance" pane: the frame and fill of the layout overlay's
// cells and the letter badge in them, with a live preview and a library of
// saved Theme records under "savedThemes".
class AppearancePreferencesView final : public AppearancePaneFrame
{
    Q_OBJECT

public:
    explicit AppearancePreferencesView(QWidget *parent = nullptr);
    ~AppearancePreferencesView() override;

    // The pane's own store, made (and loaded) the first time it is needed.
    ThemeStore &themeStore();
    LayoutAppearancePreview *preview() const { return m_preview; }

    void saveCurrentTheme() override;
    void resetToDefaults() override;
    // Writes the theme's values into the settings, in field order; the
    // label position only when it names a position.
    void applyTheme(const Theme &theme);

protected:
    QString resetTitle() const override;
    QString resetMessage() const override;
    QDialog *makeThemesListSheet() override;
    void themesListClosed() override;
    void showEvent(QShowEvent *event) override;

private:
    LayoutAppearancePreview *m_preview = nullptr;
    ThemeStore *m_themeStore = nullptr;
};

} // namespace tilvane
