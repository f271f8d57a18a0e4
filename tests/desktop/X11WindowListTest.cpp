/*
 * Checks the on-screen window list against real clients: its order from front to back, its owner
 * names, titles and layers, and that its bounds match the frame from axFrame(). The test sets up
 * one window of each kind, waits until the minimized one has left the list, and then examines that
 * one snapshot through entry().
 */
#include "desktop/DesktopTest.h"

namespace tilvane::test {

class X11WindowListTest : public DesktopTest
{
protected:
    // Returns a pointer into the caller's list, or null when the window is not in it. The pointer
    // is good only until that list is changed or reassigned.
    const WindowListEntry *entry(const QList<WindowListEntry> &list, quint32 window)
    {
        for (const WindowListEntry &e : list)
            if (e.number == window)
                return &e;
        return nullptr;
    }
};

TEST_F(X11WindowListTest, OnScreenWindowsFrontToBackWithLayersAndFrames)
{
    Client &back = startClient({"--title", "Back", "--class", "Alpha", "--geometry", "300x200+50+50"});
    Client &front = startClient({"--title", "Front", "--class", "Beta", "--geometry", "300x200+400+50"});
    Client &hidden = startClient({"--title", "Hidden", "--geometry", "300x200+50+400"});
    Client &dock = startClient({"--title", "Dock", "--type", "dock", "--geometry", "200x30+700+0"});
    Client &above = startClient({"--title", "Above", "--above", "--geometry", "200x100+700+500"});
    const AXElement hiddenElement{AXElement::Kind::Window, hidden.pid, hidden.window};
    ASSERT_EQ(platform().windowAccess().setAttribute(hiddenElement, AXName::Minimized, true), AXError::Success);
    ASSERT_EQ(platform().windowAccess().performAction({AXElement::Kind::Window, front.pid, front.window},
                                                      AXName::Raise),
              AXError::Success);

    QList<WindowListEntry> list;
    ASSERT_TRUE(waitFor([&] {
        // Assigned inside the wait, so the checks below use the very snapshot that met the
        // condition. Pointers from entry() are taken only afterwards, as each new round replaces
        // the list.
        list = platform().windowList().onScreenWindows();
        return !entry(list, hidden.window);
    }));
    const WindowListEntry *b = entry(list, back.window);
    const WindowListEntry *f = entry(list, front.window);
    ASSERT_TRUE(b && f);
    // Both pointers lie in the same contiguous storage, so their distances from its start are
    // their indexes; the smaller one is nearer the front.
    EXPECT_LT(f - list.constData(), b - list.constData()) << "front to back";
    EXPECT_EQ(f->pid, front.pid);
    EXPECT_EQ(f->ownerName, QStringLiteral("Beta"));
    EXPECT_EQ(f->title, QStringLiteral("Front"));
    EXPECT_EQ(f->layer, 0);
    EXPECT_EQ(f->bounds, axFrame(front.window, front.pid)) << "the same frame Accessibility reports";
    EXPECT_EQ(b->ownerName, QStringLiteral("Alpha"));

    const WindowListEntry *d = entry(list, dock.window);
    const WindowListEntry *a = entry(list, above.window);
    ASSERT_TRUE(d && a);
    EXPECT_NE(d->layer, 0);
    EXPECT_NE(a->layer, 0);
}

} // namespace tilvane::test
