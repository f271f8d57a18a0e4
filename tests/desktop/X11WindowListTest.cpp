#include "desktop/DesktopTest.h"

#include "platform/x11/X11Connection.h"

#include <xcb/xcb.h>

#include <memory>

namespace tilvane::test {

class X11WindowListTest : public DesktopTest
{
protected:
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
        list = platform().windowList().onScreenWindows();
        return !entry(list, hidden.window);
    }));
    const WindowListEntry *b = entry(list, back.window);
    const WindowListEntry *f = entry(list, front.window);
    ASSERT_TRUE(b && f);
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

// The work of one event asks the mirror many questions (the switcher, one per
// window and attribute): the socket is read at the first of them only, and a
// dispatch nested in that work (a modal alert's loop) still reads.
TEST_F(X11WindowListTest, TheWorkOfAnEventReadsTheSocketOnceAndANestedDispatchStillReads)
{
    QString error;
    const std::unique_ptr<X11Connection> x = X11Connection::open(error);
    ASSERT_TRUE(x) << error.toStdString();
    const xcb_atom_t marker = x->atom("TILVANE_TEST_MARKER");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(testConnection())).data->root;
    const auto setMarker = [&](quint32 value) {
        xcb_change_property(testConnection(), XCB_PROP_MODE_REPLACE, root, marker, XCB_ATOM_CARDINAL, 32, 1, &value);
        syncTestConnection(); // the server has sent the notice before it answers
    };
    const auto isMarker = [marker](const xcb_generic_event_t *event) {
        return (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
               reinterpret_cast<const xcb_property_notify_event_t *>(event)->atom == marker;
    };
    int read = 0, handled = 0;
    int readAtFirstQuestion = -1, readAtLaterQuestions = -1, readAfterNestedDispatch = -1;
    x->addReadListener([&](const xcb_generic_event_t *event) { read += isMarker(event) ? 1 : 0; });
    x->addListener([&](const xcb_generic_event_t *event) {
        if (!isMarker(event) || ++handled != 1)
            return;
        setMarker(2);
        x->activeWindow();
        readAtFirstQuestion = read;
        setMarker(3);
        for (int i = 0; i < 5; ++i)
            x->activeWindow();
        readAtLaterQuestions = read;
        x->dispatchPending();
        readAfterNestedDispatch = read;
    });
    x->dispatchPending();
    setMarker(1);
    EXPECT_TRUE(waitFor([&] {
        x->dispatchPending();
        return handled == 3;
    })) << handled;
    EXPECT_EQ(readAtFirstQuestion, 2);
    EXPECT_EQ(readAtLaterQuestions, 2) << "each question read the socket again";
    EXPECT_EQ(readAfterNestedDispatch, 3);
    xcb_delete_property(testConnection(), root, marker);
    syncTestConnection();
}

} // namespace tilvane::test
