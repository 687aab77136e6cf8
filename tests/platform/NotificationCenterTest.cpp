/*
 * Checks the notification center: observers are called for their own name only, in the order they
 * were added. They stop being called once removed, and may remove themselves or other observers
 * while a post is running. An observer registered with a context object goes away when that object
 * is destroyed.
 */
#include "platform/NotificationCenter.h"

#include <QObject>
#include <gtest/gtest.h>
#include <memory>

TEST(NotificationCenter, DeliversByNameInOrderAndStopsAfterRemoval) {
    NotificationCenter center;
    QStringList seen;
    auto a = center.addObserver("N", [&](const Notification& n) { seen << "a:" + n.userInfo.value("v").toString(); });
    center.addObserver("N", [&](const Notification&) { seen << "b"; });
    center.addObserver("Other", [&](const Notification&) { seen << "other"; });
    // Only the two "N" observers run, giving "a:1" then "b"; after a is removed, the second post
    // adds just "b".
    center.post("N", {}, {{"v", 1}});
    center.removeObserver(a);
    center.post("N");
    EXPECT_EQ(seen, (QStringList{"a:1", "b", "b"}));
}

TEST(NotificationCenter, ObserverMayRemoveItselfAndOthersDuringPost) {
    NotificationCenter center;
    int first = 0, second = 0;
    // Both tokens are captured by reference, so the first observer sees the value t2 gets after it
    // was added.
    NotificationCenter::Token t1 = 0, t2 = 0;
    t1 = center.addObserver("N", [&](const Notification&) {
        ++first;
        center.removeObserver(t1);
        center.removeObserver(t2);
    });
    t2 = center.addObserver("N", [&](const Notification&) { ++second; });
    center.post("N");
    center.post("N");
    EXPECT_EQ(first, 1);
    // second stays 0: removing t2 inside the first observer keeps it from running even in that
    // same post.
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenter, ObserverGoesAwayWithItsContext) {
    NotificationCenter center;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    center.addObserver("N", context.get(), [&](const Notification&) { ++calls; });
    center.post("N");
    context.reset();
    center.post("N");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0u);
}
