#pragma once
// The transmission type of a PDO with its priority class and event timer.

#include <cstdint>

/// PDO transmission type (0..255) with the priority class used by COB-ID allocation and
/// the event timer in milliseconds.
class VPDOTransmissionType {
public:
    static constexpr uint32_t kDefaultType = 255;       ///< asynchronous, device profile
    static constexpr uint32_t kFirstAsync = 240;        ///< types below are synchronous
    static constexpr uint32_t kSyncRtr = 252;           ///< synchronous, on remote request
    static constexpr uint32_t kAsyncRtr = 253;          ///< asynchronous, on remote request
    static constexpr uint32_t kAsyncManufacturer = 254; ///< asynchronous, manufacturer
    static constexpr uint32_t kAsyncProfile = 255;      ///< asynchronous, device profile
    static constexpr int32_t kSyncClass = 2;            ///< priority class of synchronous types
    static constexpr int32_t kAsyncClass = 3;           ///< default class of asynchronous types
    static constexpr int32_t kMaxAsyncClass = 5;        ///< highest class an event type may hold
    /// IsCompatible direction: both types must be event driven (254/255) unless equal.
    static constexpr int kDirectionEventOnly = 2;

    /// A type with its default class and no event timer.
    explicit VPDOTransmissionType(uint32_t type = kDefaultType)
        : mType(type), mClass(DefaultClass(type)), mEventTimer(0) {}
    /// Type, class and event timer as given.
    VPDOTransmissionType(uint32_t type, int32_t priorityClass, uint32_t eventTimer)
        : mType(type), mClass(priorityClass), mEventTimer(eventTimer) {}

    /// 3 for a type of 240 or more, else 2.
    static constexpr int32_t DefaultClass(uint32_t type) {
        return type >= kFirstAsync ? kAsyncClass : kSyncClass;
    }

    uint32_t GetType() const { return mType; }
    uint32_t GetEventTimer() const { return mEventTimer; }
    /// The stored priority class, as set.
    int32_t GetStoredClass() const { return mClass; }
    void SetType(uint32_t type) { mType = type; }
    void SetPriorityClass(int32_t priorityClass) { mClass = priorityClass; }
    void SetEventTimer(uint32_t ms) { mEventTimer = ms; }

    /// The priority class for COB-ID allocation: 2 for synchronous types; for 254 and 255 the
    /// stored class when it is 3..5, else 3; for 240..253 the stored class.
    int32_t GetPriority() const;

    /// May the two types be joined in one PDO link? With `compareTimers` the event timers
    /// must be equal. A is this type and B the other's for direction 0, the other way round
    /// otherwise. Equal types are compatible; with direction 2 otherwise only two event
    /// types (254..255); else A 252 fits every B, A 253 every B up to 240, A 254/255 every B
    /// in 252..255.
    bool IsCompatible(const VPDOTransmissionType& other, int direction, bool compareTimers) const;

    friend bool operator==(const VPDOTransmissionType& a, const VPDOTransmissionType& b) {
        return a.mType == b.mType && a.mClass == b.mClass && a.mEventTimer == b.mEventTimer;
    }

private:
    uint32_t mType;
    int32_t mClass;
    uint32_t mEventTimer;
};
