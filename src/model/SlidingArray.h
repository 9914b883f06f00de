#pragma once

#include <QtCore/qtypeinfo.h>
#include <QtGlobal>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>

// For tests only: run before an array below takes a new block of memory, with the type of the values
// it holds, so that a test can make that allocation fail as it fails on a machine out of memory
// (AllocationSeam installs it). The program never sets it.
struct ArrayAllocation
{
    static inline void (*before)(const std::type_info& values) = nullptr;
};

// An array of relocatable values (Qt's own containers move such values with memmove) that keeps
// spare room at its front as well as at its end, so that a value goes in or out at position i by
// sliding whichever side of i is shorter. At a million entries an entry dated in the log's first
// half then moves the entries before it instead of all those after it.
//
// Whenever the array takes a new block (it grows, a copy is made, room is reserved), the block has
// room for a share of the size on both sides of the values, never the exact size: so the first
// insertion into a list just filled, wherever it lands, slides the shorter side in place instead of
// copying the whole array.
template <typename T> class SlidingArray
{
    static_assert(QTypeInfo<T>::isRelocatable);

public:
    SlidingArray() = default;
    SlidingArray(const SlidingArray& other)
    {
        if (other.size_ == 0)
            return;
        const qsizetype slack = Slack(other.size_);
        Allocate(other.size_ + 2 * slack, slack);
        for (qsizetype i = 0; i < other.size_; ++i) {
            new (mem_ + head_ + i) T(other.mem_[other.head_ + i]);
            ++size_;
        }
    }
    SlidingArray(SlidingArray&& other) noexcept { swap(other); }
    SlidingArray& operator=(SlidingArray other) noexcept
    {
        swap(other);
        return *this;
    }
    ~SlidingArray()
    {
        clear();
        ::operator delete(static_cast<void*>(mem_));
    }

    void swap(SlidingArray& other) noexcept
    {
        std::swap(mem_, other.mem_);
        std::swap(capacity_, other.capacity_);
        std::swap(head_, other.head_);
        std::swap(size_, other.size_);
    }

    qsizetype size() const { return size_; }
    // How many values fit before the array must take a new block: those it holds, the room before
    // them and the room after them.
    qsizetype capacity() const { return capacity_; }
    const T* data() const { return mem_ + head_; }
    T* data() { return mem_ + head_; }
    const T& operator[](qsizetype i) const { return mem_[head_ + i]; }
    T& operator[](qsizetype i) { return mem_[head_ + i]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }

    // Room for n values to be appended up to, with a share of n to spare at both ends on top.
    void reserve(qsizetype n)
    {
        if (n > capacity_ - head_)
            Regrow(n + 2 * Slack(n), Slack(n));
    }
    void append(T value)
    {
        if (head_ + size_ == capacity_)
            Regrow(size_ + 1 + 2 * Slack(size_), Slack(size_));
        new (data() + size_) T(std::move(value));
        ++size_;
    }
    void insert(qsizetype i, T value)
    {
        if (i >= size_ / 2) {
            if (head_ + size_ == capacity_)
                Regrow(size_ + 1 + 2 * Slack(size_), Slack(size_));
            T* d = data();
            std::memmove(static_cast<void*>(d + i + 1), static_cast<const void*>(d + i), size_t(size_ - i) * sizeof(T));
            new (d + i) T(std::move(value));
        } else {
            if (head_ == 0)
                Regrow(size_ + 1 + 2 * Slack(size_), Slack(size_) + 1);
            --head_;
            T* d = data();
            std::memmove(static_cast<void*>(d), static_cast<const void*>(d + 1), size_t(i) * sizeof(T));
            new (d + i) T(std::move(value));
        }
        ++size_;
    }
    void removeAt(qsizetype i)
    {
        T* d = data();
        d[i].~T();
        if (i >= size_ / 2) {
            std::memmove(static_cast<void*>(d + i), static_cast<const void*>(d + i + 1),
                         size_t(size_ - i - 1) * sizeof(T));
        } else {
            std::memmove(static_cast<void*>(d + 1), static_cast<const void*>(d), size_t(i) * sizeof(T));
            ++head_;
        }
        --size_;
    }
    void clear()
    {
        T* d = data();
        for (qsizetype i = 0; i < size_; ++i)
            d[i].~T();
        size_ = 0;
        head_ = 0;
    }

private:
    // Room kept on each side when the array takes a new block for n values: an eighth of n, so that
    // growing (one copy of the whole array) comes once in every so many changes.
    static qsizetype Slack(qsizetype n) { return qMax<qsizetype>(64, n / 8); }
    void Allocate(qsizetype capacity, qsizetype head)
    {
        if (ArrayAllocation::before != nullptr)
            ArrayAllocation::before(typeid(T));
        mem_ = static_cast<T*>(::operator new(size_t(capacity) * sizeof(T)));
        capacity_ = capacity;
        head_ = head;
    }
    // A new block of `capacity` with the values moved to start at `head` (relocated bytewise).
    void Regrow(qsizetype capacity, qsizetype head)
    {
        capacity = qMax(capacity, head + size_);
        T* old = mem_;
        const qsizetype oldHead = head_;
        Allocate(capacity, head);
        if (old != nullptr) {
            if (size_ > 0)
                std::memcpy(static_cast<void*>(mem_ + head_), static_cast<const void*>(old + oldHead),
                            size_t(size_) * sizeof(T));
            ::operator delete(static_cast<void*>(old));
        }
    }

    T* mem_ = nullptr;
    qsizetype capacity_ = 0;
    qsizetype head_ = 0;
    qsizetype size_ = 0;
};

// An array shared by its copies until one of them changes: the copy that changes takes an array of
// its own first, so a copy taken to be read elsewhere (a save writing the log beside the window)
// costs no copying and sees the texts as they were when it was taken.
template <typename T> class SharedArray
{
public:
    qsizetype size() const { return p_ ? p_->size() : 0; }
    const T* data() const { return p_ ? std::as_const(*p_).data() : nullptr; }
    const T& operator[](qsizetype i) const { return std::as_const(*p_)[i]; }
    T& operator[](qsizetype i) { return Own()[i]; }
    void append(T value) { Own().append(std::move(value)); }
    void insert(qsizetype i, T value) { Own().insert(i, std::move(value)); }
    void removeAt(qsizetype i) { Own().removeAt(i); }
    void clear() { p_.reset(); }
    void reserve(qsizetype n) { Own().reserve(n); }
    void swap(SharedArray& other) noexcept { p_.swap(other.p_); }
    // The array as it stands, kept alive for as long as the caller holds it.
    std::shared_ptr<const SlidingArray<T>> Share() const
    {
        return p_ ? std::shared_ptr<const SlidingArray<T>>(p_) : std::make_shared<const SlidingArray<T>>();
    }

private:
    SlidingArray<T>& Own()
    {
        if (!p_)
            p_ = std::make_shared<SlidingArray<T>>();
        else if (p_.use_count() > 1)
            p_ = std::make_shared<SlidingArray<T>>(*p_);
        return *p_;
    }
    std::shared_ptr<SlidingArray<T>> p_;
};
