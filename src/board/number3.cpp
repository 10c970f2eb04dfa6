/*
 * Builds a position from exactly three numbers, taken as x, y and z in that order.
 */
#include "board/number3.h"

#include "core/log.h"

namespace GameComponents {

Number3 Number3::FromArray(const std::vector<int>& arr) {
    if (arr.size() != 3) {
        core::Log::Error("Array Length Must Be 3, Current = {0}", arr.size());
        return {};
    }
    return {arr[0], arr[1], arr[2]};
}

}  // namespace GameComponents
