// tests/play/list_walk_test.cpp
// Walks over a list that go on past elements erased while they run, in the order a
// plain loop would have had, over the list as it grows or as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <vector>

#include "play/list_walk.h"

namespace {

// A list of numbers whose erases and clears tell its walks, as the play's lists do.
struct cWalkedList {
    void Erase(int n) {
        const auto it = std::find(list.begin(), list.end(), n);
        walks.Erasing(it);
        list.erase(it);
    }
    void Clear() {
        walks.Clearing();
        list.clear();
    }
    std::list<int> list{1, 2, 3, 4, 5};
    cListWalks<int> walks;
};

// What a walk visits when `body` runs at every element it visits, and the elements
// whose visit found them erased by their own body.
struct cVisits {
    std::vector<int> visited, erasedWhileVisited;
};

cVisits Walk(cWalkedList& l, bool bAsTheyWere, const std::function<void(int)>& body) {
    cVisits v;
    cListWalk<int> walk(l.list, l.walks, bAsTheyWere);
    while (int* n = walk.Next()) {
        const int k = *n;
        v.visited.push_back(k);
        body(k);
        if (walk.CurrentErased()) v.erasedWhileVisited.push_back(k);
    }
    return v;
}

}  // namespace

TEST(ListWalk, ErasedElementsAreSkippedAndTheOrderKept) {
    struct cCase {
        const char* name;
        bool bAsTheyWere;
        std::function<void(cWalkedList&, int)> body;
        std::vector<int> visited, erased, left;
    };
    const cCase cases[] = {
        {"nothing happens", false, [](cWalkedList&, int) {}, {1, 2, 3, 4, 5}, {}, {1, 2, 3, 4, 5}},
        {"the next one goes",
         false,
         [](cWalkedList& l, int n) {
             if (n == 2) l.Erase(3);
         },
         {1, 2, 4, 5},
         {},
         {1, 2, 4, 5}},
        {"the next two go, then the current one",
         false,
         [](cWalkedList& l, int n) {
             if (n != 2) return;
             l.Erase(3);
             l.Erase(4);
             l.Erase(2);
         },
         {1, 2, 5},
         {2},
         {1, 5}},
        {"one already passed goes",
         false,
         [](cWalkedList& l, int n) {
             if (n == 4) l.Erase(1);
         },
         {1, 2, 3, 4, 5},
         {},
         {2, 3, 4, 5}},
        {"the last one goes while it is next",
         false,
         [](cWalkedList& l, int n) {
             if (n == 4) l.Erase(5);
         },
         {1, 2, 3, 4},
         {},
         {1, 2, 3, 4}},
        {"an element added before the walk ends is met",
         false,
         [](cWalkedList& l, int n) {
             if (n == 3) l.list.push_back(6);
         },
         {1, 2, 3, 4, 5, 6},
         {},
         {1, 2, 3, 4, 5, 6}},
        {"an element added at the last one is not met (its step came first)",
         false,
         [](cWalkedList& l, int n) {
             if (n == 5) l.list.push_back(6);
         },
         {1, 2, 3, 4, 5},
         {},
         {1, 2, 3, 4, 5, 6}},
        {"as they were: an added element is not met",
         true,
         [](cWalkedList& l, int n) {
             if (n == 1) l.list.push_back(6);
         },
         {1, 2, 3, 4, 5},
         {},
         {1, 2, 3, 4, 5, 6}},
        {"as they were: the last one goes before it is reached",
         true,
         [](cWalkedList& l, int n) {
             if (n != 2) return;
             l.list.push_back(6);
             l.Erase(5);
         },
         {1, 2, 3, 4},
         {},
         {1, 2, 3, 4, 6}},
        {"as they were: the last one goes while it is next",
         true,
         [](cWalkedList& l, int n) {
             if (n != 4) return;
             l.list.push_back(6);
             l.Erase(5);
         },
         {1, 2, 3, 4},
         {},
         {1, 2, 3, 4, 6}},
        {"a clear ends the walk",
         false,
         [](cWalkedList& l, int n) {
             if (n != 2) return;
             l.Clear();
             l.list.push_back(7);
         },
         {1, 2},
         {2},
         {7}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        cWalkedList l;
        const cVisits v = Walk(l, c.bAsTheyWere, [&](int n) { c.body(l, n); });
        EXPECT_EQ(v.visited, c.visited);
        EXPECT_EQ(v.erasedWhileVisited, c.erased);
        EXPECT_EQ(std::vector<int>(l.list.begin(), l.list.end()), c.left);
    }
}

TEST(ListWalk, AWalkInsideAnotherAndBothStepPastTheSameErase) {
    cWalkedList l;
    std::vector<int> inner;
    const cVisits outer = Walk(l, false, [&](int n) {
        if (n != 2) return;
        // A display loop's drawing walks the list too and erases the next element of
        // both walks while it stands on it.
        const cVisits v = Walk(l, false, [&](int m) {
            if (m == 3) l.Erase(3);
        });
        inner = v.visited;
        EXPECT_EQ(v.erasedWhileVisited, std::vector<int>{3});
    });
    EXPECT_EQ(inner, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(outer.visited, (std::vector<int>{1, 2, 4, 5}));
}
