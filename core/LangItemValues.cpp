// The values of a row (TLangItemValues): the first in the row, more in an
// array of their own.
#include "core/GlobalDefs.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

// Stores a row's values with the first one inside the object and, once room for more is needed,
// all of them in one heap array. FCapacity tells which storage is live: 1 means the inline slot,
// anything larger means FHeap. Growth goes through Regrow, which moves the values to a new array,
// so pointers and iterators taken before it are dead afterwards. Release destroys the values and
// returns the object to the empty inline state.
TLangItemValues::TLangItemValues(const TLangItemValues &o)
{
    reserve(o.FSize);
    std::uninitialized_copy(o.begin(), o.end(), data());
    FSize = o.FSize;
}

TLangItemValues::TLangItemValues(TLangItemValues &&o) noexcept
{
    // A heap array changes hands by pointer, so its values stay at their addresses; an inline
    // value has to be moved itself.
    if (o.FCapacity > 1) {
        FHeap = o.FHeap;
        FCapacity = o.FCapacity;
        FSize = o.FSize;
        o.FCapacity = 1;
        o.FSize = 0;
        return;
    }
    if (o.FSize) {
        new (FInline) TLangItemTextValue(std::move(*o.Inline()));
        FSize = 1;
        o.clear();
    }
}

TLangItemValues &TLangItemValues::operator=(const TLangItemValues &o)
{
    if (this != &o) {
        // Copying first means that a copy that throws leaves this object's values as they were.
        TLangItemValues copy(o);
        *this = std::move(copy);
    }
    return *this;
}

TLangItemValues &TLangItemValues::operator=(TLangItemValues &&o) noexcept
{
    if (this != &o) {
        Release();
        new (this) TLangItemValues(std::move(o));
    }
    return *this;
}

TLangItemValues::~TLangItemValues()
{
    Release();
}

void TLangItemValues::Release()
{
    std::destroy(begin(), end());
    if (FCapacity > 1)
        ::operator delete(FHeap, std::align_val_t(alignof(TLangItemTextValue)));
    FSize = 0;
    FCapacity = 1;
}

TLangItemTextValue &TLangItemValues::at(size_t i)
{
    if (i >= FSize)
        throw std::out_of_range("TLangItemValues::at");
    return data()[i];
}

const TLangItemTextValue &TLangItemValues::at(size_t i) const
{
    if (i >= FSize)
        throw std::out_of_range("TLangItemValues::at");
    return data()[i];
}

void TLangItemValues::Regrow(size_t count)
{
    auto *room = static_cast<TLangItemTextValue *>(
        ::operator new(count * sizeof(TLangItemTextValue), std::align_val_t(alignof(TLangItemTextValue))));
    // The old values must be moved out before Release destroys them and resets size and capacity.
    std::uninitialized_move(begin(), end(), room); // the members' moves do not throw
    const uint32_t size = FSize;
    Release();
    FHeap = room;
    FCapacity = uint32_t(count);
    FSize = size;
}

void TLangItemValues::reserve(size_t count)
{
    if (count > FCapacity)
        Regrow(count);
}

void TLangItemValues::resize(size_t count)
{
    // At least doubles: from capacity 4, a resize to 5 makes room for 8, one to 20 for exactly 20.
    if (count > FCapacity)
        Regrow(std::max(count, size_t(FCapacity) * 2));
    if (count > FSize)
        std::uninitialized_value_construct(end(), data() + count);
    else
        std::destroy(data() + count, end());
    FSize = uint32_t(count);
}

void TLangItemValues::push_back(const TLangItemTextValue &v)
{
    insert(end(), v);
}

void TLangItemValues::push_back(TLangItemTextValue &&v)
{
    insert(end(), std::move(v));
}

TLangItemValues::iterator TLangItemValues::insert(const_iterator at, TLangItemTextValue v)
{
    // Kept as an index because Regrow invalidates the iterator.
    const size_t index = size_t(at - begin());
    if (FSize == FCapacity)
        Regrow(size_t(FCapacity) * 2);
    TLangItemTextValue *p = data();
    new (p + FSize) TLangItemTextValue(std::move(v));
    ++FSize;
    // Brings the value appended at the end to its place: inserting D at 1 in A B C gives A B C D,
    // then A D B C.
    std::rotate(p + index, p + FSize - 1, p + FSize);
    return p + index;
}

TLangItemValues::iterator TLangItemValues::erase(const_iterator at)
{
    TLangItemTextValue *p = data();
    const size_t index = size_t(at - p);
    std::move(p + index + 1, p + FSize, p + index);
    std::destroy_at(p + FSize - 1);
    --FSize;
    return p + index;
}
