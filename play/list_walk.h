// play/list_walk.h
// A walk over an object list of the play that goes on past objects erased while it
// runs. A walk whose body runs flows, commands or a display loop (whose drawing erases
// the characters whose death display has ended) may see any object of its list erased
// meanwhile, the one it is to visit next among them. Every erase from the list first
// tells the walks in progress over it (cListWalks::Erasing): a walk whose next object
// goes steps on to the one after it, so it keeps the order it would have had, and one
// standing on the object notes that it is gone. Walks and erases never run at the same
// time: a display loop runs while the game thread waits for it.
#pragma once

#include <iterator>
#include <list>
#include <vector>

template <class T>
class cListWalk;

// The walks in progress over one list.
template <class T>
class cListWalks {
public:
    using Iterator = typename std::list<T>::iterator;
    // The element at `it` is about to leave the list.
    void Erasing(Iterator it) {
        for (cListWalk<T>* lpWalk : m_vWalk) lpWalk->Erasing(it);
    }
    // Every element is about to leave the list: the walks end.
    void Clearing() {
        for (cListWalk<T>* lpWalk : m_vWalk) lpWalk->End();
    }

private:
    friend class cListWalk<T>;
    std::vector<cListWalk<T>*> m_vWalk;
};

// One walk in list order. An element added while it runs is met when the walk has not
// passed its place yet (the end of the list, as a plain loop that steps before its
// body meets it), except by a walk over the elements as they were when it began
// (bAsTheyWere), which ends after the element that was last then.
template <class T>
class cListWalk {
public:
    using Iterator = typename std::list<T>::iterator;

    cListWalk(std::list<T>& list, cListWalks<T>& walks, bool bAsTheyWere = false)
        : m_List(list),
          m_Walks(walks),
          m_Next(list.begin()),
          m_Last(list.end()),
          m_Current(list.end()),
          m_bAsTheyWere(bAsTheyWere) {
        if (bAsTheyWere && !list.empty()) m_Last = std::prev(list.end());
        m_Walks.m_vWalk.push_back(this);
    }
    ~cListWalk() { std::erase(m_Walks.m_vWalk, this); }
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
    friend class cListWalks<T>;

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
    void End() {
        m_bCurrentErased = m_bCurrentErased || m_Current != m_List.end();
        m_Next = m_Last = m_Current = m_List.end();
    }

    std::list<T>& m_List;
    cListWalks<T>& m_Walks;
    Iterator m_Next;
    Iterator m_Last;  // the last element of a walk over the elements as they were
    Iterator m_Current;
    bool m_bAsTheyWere;
    bool m_bCurrentErased = false;
};
