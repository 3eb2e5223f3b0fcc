// Shared ownership by counting: an object starts with one reference held
// by whoever created it; remember adds one, forget drops one and deletes
// the object when none is left.
#pragma once

#include <cstdint>

class CReferenceCounter {
public:
    CReferenceCounter() = default;
    virtual ~CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    void remember() { ++references; }
    void forget()
    {
        if (--references == 0) delete this;
    }
    int32_t getNbReference() const { return references; }

private:
    int32_t references = 1;
};
