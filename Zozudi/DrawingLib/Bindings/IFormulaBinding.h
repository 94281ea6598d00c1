#pragma once

namespace Drawing {

// A binding that computes its value from its own inputs; it writes only between Start and Stop, which
// the project calls when it connects the binding to the live data and when it disconnects it.
class IFormulaBinding {
public:
    virtual void Start() = 0;
    virtual void Stop() = 0;

protected:
    ~IFormulaBinding() = default;
};

} // namespace Drawing
