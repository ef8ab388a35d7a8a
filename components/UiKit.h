#pragma once

// The utility component: the extended input box and the system decimal separator.
namespace UiKit {
class Toolbox {
public:
    virtual ~Toolbox() = default;
};
} // namespace UiKit
