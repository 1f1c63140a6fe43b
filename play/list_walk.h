// play/list_walk.h
// A list of the play that is walked while objects leave it, and the walks over it. A
// walk whose body runs flows, commands or a display loop (whose drawing erases the
// characters whose death display has ended) may see any object of its list erased
// meanwhile, the one it is to visit next among them. The list owns its walks and offers
// only changes that tell them (cWalkedList): at every erase a walk whose next object
// goes steps on to the one after it, so it keeps the order it would have had, and one
// standing on the object notes that it is gone. Walks and erases never run at the same
// time: a display loop runs while the game thread waits for it. The same changes tell
// the list's watches (cListWatch), such as a cache of some of its elements, of every
// element that joins or leaves it.
#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

template <class T>
class cListWalk;
template <class T>
class cListWatching;

// What follows which elements a walked list holds, told by the list itself: of each
// element that joined it, of each about to leave it, and of the list about to be
// emptied. Kept on a list by a cListWatching.
template <class T>
class cListWatch {
public:
    virtual void Joined(const T& element) = 0;
    virtual void Leaving(const T& element) = 0;
    virtual void Emptying() = 0;

protected:
    ~cListWatch() = default;
};

// A list whose walks in progress are told of every element that leaves it, and its
// watches of every element that joins or leaves it. Elements may be changed in place;
// the list itself changes only through the calls below. New elements go at the end,
// which needs no word to the walks (see cListWalk).
template <class T>
class cWalkedList {
public:
    using iterator = typename std::list<T>::iterator;
    using const_iterator = typename std::list<T>::const_iterator;

    cWalkedList() = default;
    // A copy would share the walks of the original, which point into its nodes.
    cWalkedList(const cWalkedList&) = delete;
    cWalkedList& operator=(const cWalkedList&) = delete;

    iterator begin() { return m_List.begin(); }
    iterator end() { return m_List.end(); }
    const_iterator begin() const { return m_List.begin(); }
    const_iterator end() const { return m_List.end(); }
    size_t size() const { return m_List.size(); }
    bool empty() const { return m_List.empty(); }
    T& front() { return m_List.front(); }
    T& back() { return m_List.back(); }
    const T& front() const { return m_List.front(); }
    const T& back() const { return m_List.back(); }

    T& push_back(const T& element) { return Joined(m_List.emplace_back(element)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return Joined(m_List.emplace_back(std::forward<Args>(args)...));
    }
    // The walks step past the element and the watches let it go, then it is destroyed;
    // gives the one after it.
    iterator erase(iterator it) {
        for (cListWalk<T>* lpWalk : m_vWalk) lpWalk->Erasing(it);
        for (cListWatch<T>* lpWatch : m_vWatch) lpWatch->Leaving(*it);
        return m_List.erase(it);
    }
    void pop_back() { erase(std::prev(m_List.end())); }
    // Every walk ends and every watch lets go, then every element is destroyed.
    void clear() {
        for (cListWalk<T>* lpWalk : m_vWalk) lpWalk->End();
        for (cListWatch<T>* lpWatch : m_vWatch) lpWatch->Emptying();
        m_List.clear();
    }

private:
    friend class cListWalk<T>;
    friend class cListWatching<T>;

    T& Joined(T& element) {
        for (cListWatch<T>* lpWatch : m_vWatch) lpWatch->Joined(element);
        return element;
    }

    std::list<T> m_List;
    std::vector<cListWalk<T>*> m_vWalk;    // the walks in progress
    std::vector<cListWatch<T>*> m_vWatch;  // the watches kept on it
};

// Keeps a watch on a list for its own lifetime.
template <class T>
class cListWatching {
public:
    cListWatching(cWalkedList<T>& list, cListWatch<T>& watch) : m_List(list), m_Watch(watch) {
        m_List.m_vWatch.push_back(&m_Watch);
    }
    ~cListWatching() { std::erase(m_List.m_vWatch, &m_Watch); }
    cListWatching(const cListWatching&) = delete;
    cListWatching& operator=(const cListWatching&) = delete;

private:
    cWalkedList<T>& m_List;
    cListWatch<T>& m_Watch;
};

// One walk in list order. An element added while it runs is met when the walk has not
// passed its place yet (the end of the list, as a plain loop that steps before its
// body meets it), except by a walk over the elements as they were when it began
// (bAsTheyWere), which ends after the element that was last then.
template <class T>
class cListWalk {
public:
    using Iterator = typename std::list<T>::iterator;

    explicit cListWalk(cWalkedList<T>& list, bool bAsTheyWere = false)
        : m_Owner(list),
          m_List(list.m_List),
          m_Next(m_List.begin()),
          m_Last(m_List.end()),
          m_Current(m_List.end()),
          m_bAsTheyWere(bAsTheyWere) {
        if (bAsTheyWere && !m_List.empty()) m_Last = std::prev(m_List.end());
        m_Owner.m_vWalk.push_back(this);
    }
    ~cListWalk() { std::erase(m_Owner.m_vWalk, this); }
    cListWalk(const cListWalk&) = delete;
    cListWalk& operator=(const cListWalk&) = delete;

    // The next element, or null when the walk has ended.
    T* Next() {
        m_bCurrentErased = false;
        m_Current = m_Next;
        if (m_Next == m_List.end()) return nullptr;
        T* lpElement = &*m_Next;
        if (m_bAsTheyWere && m_Next == m_Last)
            m_Next = m_Last = m_List.end();
        else
            ++m_Next;
        return lpElement;
    }
    // Whether the element Next gave last has left the list since.
    bool CurrentErased() const { return m_bCurrentErased; }

private:
    friend class cWalkedList<T>;

    // The element at `it` is about to leave the list.
    void Erasing(Iterator it) {
        if (it == m_Current) {
            m_Current = m_List.end();
            m_bCurrentErased = true;
        }
        if (it == m_Next) {
            if (m_bAsTheyWere && it == m_Last)
                m_Next = m_Last = m_List.end();
            else
                ++m_Next;
        } else if (m_bAsTheyWere && it == m_Last) {
            // The walk has not reached it, so the element before it is still ahead.
            m_Last = std::prev(it);
        }
    }
    // Every element is about to leave the list: the walk ends.
    void End() {
        m_bCurrentErased = m_bCurrentErased || m_Current != m_List.end();
        m_Next = m_Last = m_Current = m_List.end();
    }

    cWalkedList<T>& m_Owner;
    std::list<T>& m_List;
    Iterator m_Next;
    Iterator m_Last;  // the last element of a walk over the elements as they were
    Iterator m_Current;
    bool m_bAsTheyWere;
    bool m_bCurrentErased = false;
};
