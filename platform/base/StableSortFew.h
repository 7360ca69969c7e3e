#pragma once

#include <algorithm>
#include <iterator>

namespace mrl {

// Sorts [First, Last) by Less keeping equal elements in the order they came,
// as std::stable_sort does. A few elements (a kit's rows, a discount scale's
// steps) are put in place one by one, without the buffer std::stable_sort
// takes for every call; those already after their predecessor cost one
// comparison.
template <class It, class Less>
void StableSortFew(It first, It last, Less less)
{
    if (std::distance(first, last) > 16) {
        std::stable_sort(first, last, less);
        return;
    }
    for (It it = first; it != last; ++it)
        if (it != first && less(*it, *std::prev(it)))
            std::rotate(std::upper_bound(first, it, *it, less), it, std::next(it));
}

} // namespace mrl
