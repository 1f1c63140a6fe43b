// tests/play/list_walk_test.cpp
// Walks over a list that go on past elements erased while they run, in the order a
// plain loop would have had, over the list as it grows or as it was; and the list,
// the stage characters' among them, changes only in ways that tell its walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <type_traits>
#include <vector>

#include "play/list_walk.h"
#include "play/play_scene.h"

namespace {

// The play's kind of list over numbers: 1 to 5.
struct cWalkedNumbers : cWalkedList<int> {
    cWalkedNumbers() {
        for (int n = 1; n <= 5; ++n) push_back(n);
    }
    void Erase(int n) { erase(std::find(begin(), end(), n)); }
    std::vector<int> Left() const { return std::vector<int>(begin(), end()); }
};

// The changes of a list L of T that could pass its walks by: the raw list or the walks
// reachable, a change that std::list offers and cWalkedList does not (insertion in the
// middle or at the front, moves between lists, resizing, removal by value, reordering),
// or a copy or an assignment, which would carry walks over from another list.
template <class L, class T>
struct cUntoldChanges {
    using It = typename std::list<T>::iterator;
    static constexpr bool kRawList = requires(L & l) { l.m_List; };
    static constexpr bool kConverts = std::is_convertible_v<L&, std::list<T>&>;
    static constexpr bool kWalks = requires(L & l) { l.m_vWalk; };
    static constexpr bool kInsert = requires(L & l, It it, const T& x) { l.insert(it, x); };
    static constexpr bool kEmplace = requires(L & l, It it) { l.emplace(it); };
    static constexpr bool kFront = requires(L & l, const T& x) { l.push_front(x); };
    static constexpr bool kPopFront = requires(L & l) { l.pop_front(); };
    static constexpr bool kSplice = requires(L & l, std::list<T>& other, It it) { l.splice(it, other); };
    static constexpr bool kResize = requires(L & l) { l.resize(1); };
    static constexpr bool kRemove = requires(L & l, const T& x) { l.remove(x); };
    static constexpr bool kRemoveIf = requires(L & l) {
        l.remove_if([](const T&) { return true; });
    };
    static constexpr bool kUnique = requires(L & l) { l.unique(); };
    static constexpr bool kSort = requires(L & l) { l.sort(); };
    static constexpr bool kReverse = requires(L & l) { l.reverse(); };
    static constexpr bool kAssign = requires(L & l, const T& x) { l.assign(1, x); };
    static constexpr bool kCopy =
        std::is_copy_constructible_v<L> || std::is_copy_assignable_v<L> || std::is_move_assignable_v<L>;
    static constexpr bool kAny = kRawList || kConverts || kWalks || kInsert || kEmplace || kFront ||
                                 kPopFront || kSplice || kResize || kRemove || kRemoveIf || kUnique ||
                                 kSort || kReverse || kAssign || kCopy;
};

static_assert(cUntoldChanges<std::list<int>, int>::kAny, "the check finds the changes of a bare list");
static_assert(!cUntoldChanges<cWalkedList<int>, int>::kAny, "every change the list offers tells its walks");
static_assert(std::is_same_v<decltype(g_CharaList), cCharaList> &&
                  std::is_same_v<cCharaList, cWalkedList<cStageChara>>,
              "the stage characters are such a list");

// What a walk visits when `body` runs at every element it visits, and the elements
// whose visit found them erased by their own body.
struct cVisits {
    std::vector<int> visited, erasedWhileVisited;
};

cVisits Walk(cWalkedNumbers& l, bool bAsTheyWere, const std::function<void(int)>& body) {
    cVisits v;
    cListWalk<int> walk(l, bAsTheyWere);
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
        std::function<void(cWalkedNumbers&, int)> body;
        std::vector<int> visited, erased, left;
    };
    const cCase cases[] = {
        {"nothing happens", false, [](cWalkedNumbers&, int) {}, {1, 2, 3, 4, 5}, {}, {1, 2, 3, 4, 5}},
        {"the next one goes",
         false,
         [](cWalkedNumbers& l, int n) {
             if (n == 2) l.Erase(3);
         },
         {1, 2, 4, 5},
         {},
         {1, 2, 4, 5}},
        {"the next two go, then the current one",
         false,
         [](cWalkedNumbers& l, int n) {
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
         [](cWalkedNumbers& l, int n) {
             if (n == 4) l.Erase(1);
         },
         {1, 2, 3, 4, 5},
         {},
         {2, 3, 4, 5}},
        {"the last one goes while it is next",
         false,
         [](cWalkedNumbers& l, int n) {
             if (n == 4) l.Erase(5);
         },
         {1, 2, 3, 4},
         {},
         {1, 2, 3, 4}},
        {"an element added before the walk ends is met",
         false,
         [](cWalkedNumbers& l, int n) {
             if (n == 3) l.push_back(6);
         },
         {1, 2, 3, 4, 5, 6},
         {},
         {1, 2, 3, 4, 5, 6}},
        {"an element added at the last one is not met (its step came first)",
         false,
         [](cWalkedNumbers& l, int n) {
             if (n == 5) l.push_back(6);
         },
         {1, 2, 3, 4, 5},
         {},
         {1, 2, 3, 4, 5, 6}},
        {"as they were: an added element is not met",
         true,
         [](cWalkedNumbers& l, int n) {
             if (n == 1) l.push_back(6);
         },
         {1, 2, 3, 4, 5},
         {},
         {1, 2, 3, 4, 5, 6}},
        {"as they were: the last one goes before it is reached",
         true,
         [](cWalkedNumbers& l, int n) {
             if (n != 2) return;
             l.push_back(6);
             l.Erase(5);
         },
         {1, 2, 3, 4},
         {},
         {1, 2, 3, 4, 6}},
        {"as they were: the last one goes while it is next",
         true,
         [](cWalkedNumbers& l, int n) {
             if (n != 4) return;
             l.push_back(6);
             l.Erase(5);
         },
         {1, 2, 3, 4},
         {},
         {1, 2, 3, 4, 6}},
        {"the last one is popped while it is next",
         false,
         [](cWalkedNumbers& l, int n) {
             if (n == 4) l.pop_back();
         },
         {1, 2, 3, 4},
         {},
         {1, 2, 3, 4}},
        {"the next one goes by the iterator the erase gave for its own",
         false,
         [](cWalkedNumbers& l, int n) {
             if (n == 2) l.erase(l.erase(std::find(l.begin(), l.end(), 2)));
         },
         {1, 2, 4, 5},
         {2},
         {1, 4, 5}},
        {"a clear ends the walk",
         false,
         [](cWalkedNumbers& l, int n) {
             if (n != 2) return;
             l.clear();
             l.push_back(7);
         },
         {1, 2},
         {2},
         {7}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        cWalkedNumbers l;
        const cVisits v = Walk(l, c.bAsTheyWere, [&](int n) { c.body(l, n); });
        EXPECT_EQ(v.visited, c.visited);
        EXPECT_EQ(v.erasedWhileVisited, c.erased);
        EXPECT_EQ(l.Left(), c.left);
    }
}

TEST(ListWalk, AWalkInsideAnotherAndBothStepPastTheSameErase) {
    cWalkedNumbers l;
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
