/*
 * Keeps the links of one output behind one mutex. add and remove edit the vector. links hands out
 * a copy, so deliveries iterate without holding the lock. Removed links are dropped only after the
 * lock is released.
 */
#include "platform/frames/FrameTargetList.h"

#include <algorithm>

void FrameTargetList::add(FrameTargetPtr target, int index) {
    if (!target) return;
    std::lock_guard lock(m_mutex);
    // Duplicates are found by target alone, so the index given first stays.
    const bool known = std::any_of(m_links.begin(), m_links.end(),
                                   [&](const FrameTargetLink& link) { return link.target == target; });
    if (!known) m_links.push_back({std::move(target), index});
}

void FrameTargetList::remove(const FrameTarget* target) {
    std::vector<FrameTargetLink> gone;
    {
        std::lock_guard lock(m_mutex);
        // stable_partition moves the matches to the end while the remaining links keep their
        // order.
        auto keep = std::stable_partition(m_links.begin(), m_links.end(),
                                          [&](const FrameTargetLink& link) { return link.target.get() != target; });
        gone.assign(std::make_move_iterator(keep), std::make_move_iterator(m_links.end()));
        m_links.erase(keep, m_links.end());
    }
}

void FrameTargetList::clear() {
    std::vector<FrameTargetLink> gone;
    {
        std::lock_guard lock(m_mutex);
        gone.swap(m_links);
    }
    // `gone` releases the targets outside the lock: a target's destructor may touch the chain.
}

std::vector<FrameTargetLink> FrameTargetList::links() const {
    std::lock_guard lock(m_mutex);
    return m_links;
}

bool FrameTargetList::empty() const {
    std::lock_guard lock(m_mutex);
    return m_links.empty();
}
