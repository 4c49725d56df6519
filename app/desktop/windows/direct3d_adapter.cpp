// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/windows/direct3d_adapter.h"

#include "otp/windows_api.h"

#include <d3d11.h>
#include <dxgi.h>
#include <memory>

namespace {

// Learns what would do the drawing by creating a short-lived Direct3D 11 device and going through
// its DXGI interface to the adapter's description. The COM references obtained on the way are
// released on return, so only plain data leaves; a failed step gives nothing. Detecting Wine is
// separate and creates no device.
struct Release {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T> using ComPointer = std::unique_ptr<T, Release>;

constexpr UINT kMicrosoftVendor = 0x1414;
constexpr UINT kBasicRenderDriver = 0x8c;

// The size counts the terminating null: "GPU" gives 4, so the string gets 3 characters and the
// second call writes its null over the string's own. Size 0 means the conversion failed, 1 an
// empty text.
std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string converted(static_cast<std::size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    return converted;
}

} // namespace

std::optional<Direct3dAdapter> direct3dAdapter() {
    ID3D11Device* madeDevice = nullptr;
    if (FAILED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                 D3D11_SDK_VERSION, &madeDevice, nullptr, nullptr))) {
        return std::nullopt;
    }
    const ComPointer<ID3D11Device> device(madeDevice);
    IDXGIDevice* dxgiDevice = nullptr;
    IDXGIAdapter* madeAdapter = nullptr;
    if (FAILED(
            device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(&dxgiDevice)))) {
        return std::nullopt;
    }
    const ComPointer<IDXGIDevice> deviceInterface(dxgiDevice);
    DXGI_ADAPTER_DESC description{};
    if (FAILED(deviceInterface->GetAdapter(&madeAdapter))) {
        return std::nullopt;
    }
    const ComPointer<IDXGIAdapter> adapter(madeAdapter);
    if (FAILED(adapter->GetDesc(&description))) {
        return std::nullopt;
    }
    // A device ID is unique only within its vendor, so both must match.
    return Direct3dAdapter{utf8(description.Description),
                           description.VendorId == kMicrosoftVendor &&
                               description.DeviceId == kBasicRenderDriver};
}

// GetModuleHandleW adds no reference, so there is nothing to free.
bool runsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
