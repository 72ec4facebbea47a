#pragma once
// A growable array of plain values kept with malloc and realloc. Large
// blocks grow and shrink by remapping their pages instead of copying them,
// so that growing a buffer of many megabytes never holds the old and the
// new block at once, and reserved room that is never written costs no
// memory.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class TPodBuffer
{
    static_assert(std::is_trivially_copyable_v<T>, "TPodBuffer holds plain values only");

public:
    TPodBuffer() = default;
    TPodBuffer(const TPodBuffer &o) { CopyFrom(o); }
    TPodBuffer(TPodBuffer &&o) noexcept { Swap(o); }
    TPodBuffer &operator=(const TPodBuffer &o)
    {
        if (this != &o) {
            Clear();
            CopyFrom(o);
        }
        return *this;
    }
    TPodBuffer &operator=(TPodBuffer &&o) noexcept
    {
        if (this != &o) {
            Clear();
            Swap(o);
        }
        return *this;
    }
    ~TPodBuffer() { std::free(FData); }

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    T *data() { return FData; }
    const T *data() const { return FData; }
    T &operator[](size_t i) { return FData[i]; }
    const T &operator[](size_t i) const { return FData[i]; }
    T *begin() { return FData; }
    T *end() { return FData + FSize; }
    const T *begin() const { return FData; }
    const T *end() const { return FData + FSize; }

    void Reserve(size_t capacity)
    {
        if (capacity > FCapacity)
            Realloc(capacity);
    }
    // Gives back the room past the size.
    void Shrink()
    {
        if (FSize == 0)
            Clear();
        else if (FCapacity > FSize)
            Realloc(FSize);
    }
    void PushBack(const T &value)
    {
        if (FSize == FCapacity)
            Grow(FSize + 1);
        FData[FSize++] = value;
    }
    // Room for n more values at the end, not initialised; Truncate to the
    // number actually written.
    T *Extend(size_t n)
    {
        Grow(FSize + n);
        T *at = FData + FSize;
        FSize += n;
        return at;
    }
    void Truncate(size_t size)
    {
        if (size < FSize)
            FSize = size;
    }
    // n values, each set to value.
    void Assign(size_t n, const T &value)
    {
        FSize = 0;
        T *at = Extend(n);
        for (size_t i = 0; i < n; ++i)
            at[i] = value;
    }
    void Clear()
    {
        std::free(FData);
        FData = nullptr;
        FSize = FCapacity = 0;
    }

private:
    void Swap(TPodBuffer &o) noexcept
    {
        std::swap(FData, o.FData);
        std::swap(FSize, o.FSize);
        std::swap(FCapacity, o.FCapacity);
    }
    void CopyFrom(const TPodBuffer &o)
    {
        if (o.FSize == 0)
            return;
        Realloc(o.FSize);
        std::memcpy(static_cast<void *>(FData), o.FData, o.FSize * sizeof(T));
        FSize = o.FSize;
    }
    void Grow(size_t need)
    {
        if (need > FCapacity)
            Realloc(std::max(need, FCapacity + FCapacity / 2 + 16));
    }
    void Realloc(size_t capacity)
    {
        if (capacity > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void *p = std::realloc(static_cast<void *>(FData), capacity * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        FData = static_cast<T *>(p);
        FCapacity = capacity;
    }

    T *FData = nullptr;
    size_t FSize = 0;
    size_t FCapacity = 0;
};
