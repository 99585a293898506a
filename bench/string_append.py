# String building by concatenation: 100,000 appends.
text = ""
for i in range(100000):
    text = text + "x"
print(len(text))
