// Pictures: a graphic (a bitmap or a JPEG) with a change notification.
#pragma once

#include "Graphic.h"

#include <QString>
#include <functional>
#include <memory>

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // Copies the other picture's content (never takes over its object).
    void Assign(const TPicture& other);
    // Loads a bitmap or a JPEG (told apart by their first bytes), e.g. from a resource.
    void LoadFromFile(const QString& path);
    int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    std::function<void()> OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> FGraphic;
};
