/*
 * Checks whom a `NotificationCenter` calls on a post, and in what order. Observers leave by token
 * or with their context object, and the list may change during a delivery.
 */
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tilvane;

TEST(NotificationCenter, DeliversByNameAndSenderInOrder)
{
    NotificationCenter center;
    QObject context;
    QStringList seen;
    int sender = 0;
    center.addObserver("A", &context, [&](const Notification &n) { seen << "first " + n.name; });
    center.addObserver("A", &context, [&](const Notification &) { seen << "second"; }, &sender);
    center.addObserver("B", &context, [&](const Notification &) { seen << "b"; });
    center.post("A");
    // An observer without a sender hears both posts, the one tied to `sender` just this one, which
    // makes three calls in order of registration.
    center.post("A", &sender);
    EXPECT_EQ(seen, QStringList({"first A", "first A", "second"}));
}

TEST(NotificationCenter, RemovedAndContextlessObserversAreNotCalled)
{
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    const auto token = center.addObserver("A", nullptr, [&](const Notification &) { ++calls; });
    center.addObserver("A", context.get(), [&](const Notification &) { ++calls; });
    // An observer with a null context is counted like the other.
    EXPECT_EQ(center.observerCount("A"), 2);
    center.removeObserver(token);
    context.reset();
    center.post("A");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center.observerCount("A"), 0);
}

TEST(NotificationCenter, ObserverMayRemoveItselfOrAddOthersWhileCalled)
{
    NotificationCenter center;
    QObject context;
    int calls = 0;
    NotificationCenter::Token self = 0;
    // The callback captures `self` by reference, because the token is assigned after the lambda
    // has been made.
    self = center.addObserver("A", &context, [&](const Notification &) {
        ++calls;
        center.removeObserver(self);
        center.addObserver("A", &context, [&](const Notification &) { ++calls; });
    });
    center.post("A");
    EXPECT_EQ(calls, 1); // the observer added during the post waits for the next one
    // The first observer has removed itself, so this post reaches just the added one.
    center.post("A");
    EXPECT_EQ(calls, 2);
}
