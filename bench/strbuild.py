# A 200,000-line report built the way Python code does it: a list of parts and a join.
parts = []
for i in range(1, 200001):
    parts.append("item " + str(i) + ": " + str(i * 7) + "\r\n")
text = "".join(parts)
print(len(text))
