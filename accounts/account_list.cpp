// Placeholder; implemented with the account store.
