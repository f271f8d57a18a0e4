#pragma once

#include "appearance/AppearancePaneFrame.h"
#include "appearance/ReferenceDate.h"
#include "appearance/ThemedSettings.h"

#include <QUuid>

namespace tilvane {

// An appearance pane whose themes are `Record`s kept in a `Store`: saving,
// applying and resetting go through the pane's table of themed settings.
template <typename Record, typename Store>
class ThemedAppearancePane : public AppearancePaneFrame
{
public:
    // The pane's own store, made (and loaded) the first time it is needed.
    Store &themeStore()
    {
        if (!m_themeStore)
            m_themeStore = new Store(this);
        return *m_themeStore;
    }

    void saveCurrentTheme() override
    {
        Record theme;
        theme.id = QUuid::createUuid();
        theme.name = nameForNewTheme();
        m_settings.read(theme);
        theme.createdAt = ReferenceDate::now();
        theme.updatedAt = ReferenceDate::now();

        // Renames and deletions made meanwhile in a themes sheet are kept.
        Store &store = themeStore();
        store.reload();
        store.append(theme);
        store.save();
        setThemeNameToSave(QString());
    }

    void resetToDefaults() override { m_settings.reset(); }

    // Writes the theme's values into the settings, in field order, and shows
    // them.
    void applyTheme(const Record &theme)
    {
        m_settings.apply(theme);
        reloadSettings();
    }

protected:
    ThemedAppearancePane(int previewMinimumWidth, ThemedSettings<Record> settings, QWidget *parent)
        : AppearancePaneFrame(previewMinimumWidth, parent), m_settings(std::move(settings))
    {
    }

    void themesListClosed() override { themeStore().reload(); }

    void showEvent(QShowEvent *event) override
    {
        themeStore();
        AppearancePaneFrame::showEvent(event);
    }

private:
    ThemedSettings<Record> m_settings;
    Store *m_themeStore = nullptr;
};

} // namespace tilvane
